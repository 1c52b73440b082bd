#pragma once
// The window layer's words in the program's language: given by the program
// at its start (and by the tests of its forms), before any form is made.
void GiveLayerTexts();
