#include "dispatcher/SettingFields.h"

namespace zintor {

std::array<std::string, kSettingCount> SettingTexts(const PagerConfig& config) {
  std::string delay = WholeNumber(config.Delay);
  delay.pop_back();  // the whole number's trailing blank
  return {config.Port,    config.Baud, config.PagerNumber, config.Data,
          config.LogFile, delay,       config.Init};
}

}  // namespace zintor
