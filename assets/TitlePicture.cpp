// The title picture is linked in from assets/title.bmp: the assembler copies
// the file's bytes into read-only data, so the program never looks for it on
// disk. The build passes the file's path in POLYPLOT_TITLE_BMP (a string
// literal) and rebuilds this file whenever the picture changes.
#include "TitlePicture.h"

#ifndef POLYPLOT_TITLE_BMP
#error "POLYPLOT_TITLE_BMP must give the path of the title picture"
#endif

#if __SIZEOF_SIZE_T__ == 8
#define POLYPLOT_SIZE_DIRECTIVE ".quad"
#define POLYPLOT_SIZE_ALIGN "8"
#elif __SIZEOF_SIZE_T__ == 4
#define POLYPLOT_SIZE_DIRECTIVE ".long"
#define POLYPLOT_SIZE_ALIGN "4"
#else
#error "unsupported size of std::size_t"
#endif

// Both names are declared in the global namespace without "C" linkage; the
// Itanium C++ ABI leaves the names of such variables unmangled, so the
// assembler symbols below are the C++ objects themselves. kTitlePictureSize
// is a link-time constant, so no static initialisation order is involved.
__asm__(
    ".pushsection .rodata.polyplot_title,\"a\",%progbits\n"
    ".balign 16\n"
    ".globl kTitlePicture\n"
    ".type kTitlePicture, %object\n"
    "kTitlePicture:\n"
    ".incbin \"" POLYPLOT_TITLE_BMP "\"\n"
    ".LpolyplotTitleEnd:\n"
    ".size kTitlePicture, .LpolyplotTitleEnd - kTitlePicture\n"
    ".balign " POLYPLOT_SIZE_ALIGN "\n"
    ".globl kTitlePictureSize\n"
    ".type kTitlePictureSize, %object\n"
    "kTitlePictureSize:\n"
    POLYPLOT_SIZE_DIRECTIVE " .LpolyplotTitleEnd - kTitlePicture\n"
    ".size kTitlePictureSize, " POLYPLOT_SIZE_ALIGN "\n"
    ".popsection\n");
