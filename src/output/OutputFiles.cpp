#include "output/OutputFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/ErrorHandler.h"
#include "foundation/VbText.h"
#include "model/ProjectConfiguration.h"

namespace tessary {

OutputLists::OutputLists() {
  MakeGroupList(CategoryMembers);
  MakeGroupList(KindMembers);
  // Paths are case-sensitive here and may be longer than the list's default cut.
  OutputFiles.SetTrimString(false);
  OutputFiles.SetCaseSensitive(true);
}

std::string OutputPath(const std::string& outputDirectory, const std::string& fileName) {
  return (std::filesystem::path(outputDirectory) / fileName).string();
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

void AddOutputFile(OutputLists& lists, const std::string& path) {
  if (!lists.OutputFiles.Exists(path)) lists.OutputFiles.Add(path, path);
}

std::string ReplaceNoCase(const std::string& text, const std::string& find, const std::string& with) {
  return vb::Replace(text, find, with, vb::Compare::Text);
}

std::string LineBreaksToBr(const std::string& text) { return vb::Replace(text, "\r\n", "<br>"); }

}  // namespace tessary
