/*
 * Reads the settings file's seven values into the pager configuration in file order, and writes
 * the settings back as one CR LF line per text.
 */
#include <string>

#include "dispatcher/Dispatcher.h"
#include "dispatcher/SettingFields.h"
#include "dispatcher/SettingsReader.h"
#include "platform/process/FatalError.h"

namespace zintor {

void ReadConfig(InFile& file, PagerConfig& config) {
  SettingsReader reader(file);
  config.Port = reader.ReadLine(kValueWidth);
  config.Baud = reader.ReadLine(kValueWidth);
  config.PagerNumber = reader.ReadLine(kValueWidth);
  config.Data = reader.ReadLine(kValueWidth);
  config.LogFile = reader.ReadLine(kValueWidth);
  // Delay alone is read as a number; every text value is cut to the panel's value width.
  config.Delay = reader.ReadNumber();
  config.Init = reader.ReadLine(kValueWidth);
}

void LoadConfig(Dispatcher& d) {
  InRoutine("LoadConfig", [&] {
    const auto file = d.files.OpenForReading(kSettingsReadName);
    try {
      ReadConfig(*file, d.config);
    } catch (FatalError& e) {
      // The error is given the file's name before it is rethrown, so the report shows which file
      // failed.
      e.object = kSettingsReadName;
      throw;
    }
  });
}

void SaveConfig(Dispatcher& d, const std::array<std::string, kSettingCount>& texts) {
  InRoutine("SaveConfig", [&] {
    std::string data;
    for (const auto& text : texts) data += text + "\r\n";
    d.files.ReplaceFile(kSettingsWriteName, data);
  });
}

}  // namespace zintor
