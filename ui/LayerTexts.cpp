#include "ui/LayerTexts.h"

#include <string>

#include "platform/Types.h"

void GiveLayerTexts() {
  TTypesTexts texts;
  texts.noMemoryForPicture = [](long long width, long long height) {
    return "Не хватает памяти для рисунка " + std::to_string(width) + "\u00D7" + std::to_string(height);
  };
  texts.fontMissing = [](const std::string& used) {
    return "нет шрифта Liberation Sans (пакет fonts-liberation2): надписи рисуются шрифтом " + used +
           " и не совпадают с задуманными";
  };
  SetTypesTexts(std::move(texts));
}
