#include "crash/import_story.h"

#include <memory>

#include "core/file_commands.h"
#include "core/records.h"
#include "crash/story.h"
#include "fields/check_digits.h"
#include "platform/virtual/forwarding_files.h"
#include "reentry/program.h"

namespace crash {
namespace {

using platform::Place;

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

core::Record Stored(const std::string& numberAndDigit, const std::string& paternal) {
  core::Record r;
  r.bytes = numberAndDigit + Padded(paternal, 27) + Padded("LARA", 27) + Padded("ANA", 27) +
            "004525"
            "000000"
            "2"
            "1"
            "6"
            "20011996"
            "005" +
            std::string(9, ' ') + std::string(10, ' ') + " " +
            "GOLA800229MDFRPN07"
            " ";
  return r;
}

const char* const kBefore[] = {
    "4185790123"
    "9",
    "2468013579"
    "5"};
const char* const kImported[] = {
    "1234567890"
    "3",
    "1111111111"
    "5",
    "2222222222"
    "0"};

void Put(platform::Files& files, const std::string& name, const std::string& bytes) {
  int handle = -1;
  files.Open(Place::kCurrentDirectory, name, platform::OpenMode::kCreateTruncate, handle);
  files.WriteAt(handle, 0, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  files.Sync(handle);
  files.Close(handle);
}

}  // namespace

void PrepareImport(platform::Files& files, bool refusedAtTheEnd) {
  core::EmployerHeader header;
  header.registration = "Z987654321";
  header.checkDigit = "6";
  header.name = Padded("CONSTRUCCIONES RUIZ SA", 30);
  header.guideFirst = "27";
  header.guideSecond = "406";
  header.noticeCount = 2;
  std::string work = core::EncodeHeader(header, reentry::Program().profile.headerFiller).bytes;
  work += Stored(kBefore[0], "MARTINEZ").bytes + Stored(kBefore[1], "GOMEZ").bytes;
  Put(files, reentry::Program().profile.workFile, work);
  std::string csv = "nss;paterno;materno;nombre;salario;tipo_trabajador;tipo_salario;tipo_pago;umf;fecha\r\n";
  const std::string rest = ";RUIZ;;PEDRO;1000;3;2;5;114;22011996\r\n";
  if (refusedAtTheEnd) {
    for (int n = 0; n < 500; ++n) {
      const std::string number = std::to_string(5000000000LL + n * 7);
      csv += number + std::to_string(fields::SocialSecurityCheckDigit(number)) + rest;
    }
    csv += "12345678904" + rest;
  } else {
    for (const char* n : kImported) csv += std::string(n) + rest;
  }
  Put(files, "nomina.csv", csv);
  files.SyncDirectory(Place::kCurrentDirectory);
}

void PlayImport(platform::Files& files, const std::function<void(const std::string&)>& reached) {
  core::FileCommandHost host{
      .folder = files,
      .filesIn = [&](const std::string&) { return std::make_unique<platform::ForwardingFiles>(files); },
      .today = {28, 1, 1996}};
  const char* arguments[] = {"peldrano", "--importar", "nomina.csv"};
  if (core::RunFileCommand(arguments, reentry::Program().profile, host) == 0) reached("imported");
}

std::vector<std::string> CheckImport(platform::Files& files, const std::set<std::string>& reached,
                                     bool refusedAtTheEnd) {
  Rig rig(files, reentry::Program().profile);
  std::vector<std::string> problems;
  rig.workFile.Open();
  const core::EmployerHeader header = rig.workFile.ReadHeader();
  const int count = header.noticeCount;
  if (header.registration != "Z987654321" || header.guideSecond != "406") problems.push_back("the header is damaged");
  if (count != 2 && (count != 5 || refusedAtTheEnd))
    problems.push_back("part of the import: " + std::to_string(count) + " notices");
  if (reached.count("imported") != 0 && count != 5) problems.push_back("the import said so, but the notices are lost");
  for (int n = 1; n <= count && n <= 5; ++n) {
    core::Record notice;
    const std::string expected = n <= 2 ? kBefore[n - 1] : kImported[n - 3];
    if (!rig.workFile.ReadNotice(n, notice) || notice.Field(0, 11) != expected)
      problems.push_back("notice " + std::to_string(n) + " is not the one stored");
  }
  return problems;
}

}  // namespace crash
