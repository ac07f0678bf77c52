#include "output/OutputFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "run/HTMLGenerator.h"

namespace tessary {

std::string OutputPath(const HTMLGenerator& gen, const std::string& fileName) {
  return (std::filesystem::path(gen.OutputDirectory) / fileName).string();
}

std::ofstream CreateTextFile(const std::string& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) RaiseError(75, "HTMLGenerator", "Unable to create the file [" + path + "]: " + std::strerror(errno));
  return file;
}

void FinishTextFile(std::ofstream& file, const std::string& path, const std::string& text) {
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  file.close();
  if (!file) RaiseError(75, "HTMLGenerator", "Unable to write the file [" + path + "]: " + std::strerror(errno));
}

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream file = CreateTextFile(path);
  FinishTextFile(file, path, text);
}

void AddOutputFile(HTMLGenerator& gen, const std::string& path) {
  // Paths are case-sensitive here and may be longer than the list's default cut.
  gen.OutputFiles.SetTrimString(false);
  gen.OutputFiles.SetCaseSensitive(true);
  if (!gen.OutputFiles.Exists(path)) gen.OutputFiles.Add(path, path);
}

std::string ReplaceNoCase(const std::string& text, const std::string& find, const std::string& with) {
  return vb::Replace(text, find, with, vb::Compare::Text);
}

std::string LineBreaksToBr(const std::string& text) { return vb::Replace(text, "\r\n", "<br>"); }

}  // namespace tessary
