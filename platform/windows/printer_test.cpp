#include "platform/windows/printer.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <winspool.h>

#include "platform/device_codes.h"
#include "platform/windows/test_folder.h"

namespace platform {
namespace {

std::string Contents(const std::filesystem::path& path) {
  // Binary mode keeps "\r\n" as two bytes; text mode would hide a difference in line ends.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WindowsFilePrinter, AppendsEachJobsExactBytes) {
  TestFolder folder;
  std::string path = (folder / "LISTADO.PRN").string();
  std::ofstream(path, std::ios::binary) << "before\r\n";
  const std::string job = "HOJA 1 \xA5\xB3\xC9\r\n\x0C" "HOJA 2\r\n\x0C";
  // A new printer object each time shows that reopening appends: 8 bytes stood there before, and
  // two jobs of 22 make 52.
  for (int run = 0; run < 2; ++run) {
    WindowsFilePrinter printer(path);
    ASSERT_EQ(printer.BeginJob(), kOk);
    ASSERT_EQ(printer.Write("HOJA 1 \xA5\xB3\xC9\r\n"), kOk);
    ASSERT_EQ(printer.Write("\x0C"), kOk);
    ASSERT_EQ(printer.Write("HOJA 2\r\n"), kOk);
    ASSERT_EQ(printer.Write("\x0C"), kOk);
    ASSERT_EQ(printer.EndJob(), kOk);
  }
  EXPECT_EQ(Contents(path), "before\r\n" + job + job);
}

TEST(WindowsFilePrinter, AMissingFolderIsATimeOutAndTheRetrySendsTheUnitOnce) {
  TestFolder folder;
  std::filesystem::path missing = folder / "SALIDA";
  WindowsFilePrinter printer((missing / "LISTADO.PRN").string());
  EXPECT_EQ(printer.BeginJob(), kDeviceTimeout);
  // The failed BeginJob does not block Write, which tries the open itself. Neither attempt had a
  // file to write to, so the third leaves the line once.
  EXPECT_EQ(printer.Write("LINEA 1\r\n"), kDeviceTimeout);
  std::filesystem::create_directory(missing);
  EXPECT_EQ(printer.Write("LINEA 1\r\n"), kOk);
  EXPECT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(Contents(missing / "LISTADO.PRN"), "LINEA 1\r\n");
}

TEST(WindowsFilePrinter, ASinkHeldByAnotherProgramIsADeviceFaultUntilItLetsGo) {
  TestFolder folder;
  std::filesystem::path path = folder / "LISTADO.PRN";
  // Share mode 0 refuses every other open, which must give a different code from the missing
  // folder above. CREATE_ALWAYS leaves the file empty, so the final contents are the retry's
  // alone.
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  WindowsFilePrinter printer(path.string());
  EXPECT_EQ(printer.Write("LINEA\r\n"), kDeviceFault);
  CloseHandle(held);
  EXPECT_EQ(printer.Write("LINEA\r\n"), kOk);
  EXPECT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(Contents(path), "LINEA\r\n");
}

TEST(PagesOf, SplitsLinesAtLineEndsAndPagesAtFormFeeds) {
  using Pages = std::vector<std::vector<std::string>>;
  // Some literals break after \x0C because a following D or B would be read as another hex digit.
  struct Case {
    std::string bytes;
    Pages pages;
  } cases[] = {
      {"", {{}}},
      {"UNO\r\nDOS\r\n", {{"UNO", "DOS"}}},
      {"UNO\r\n\x0C" "DOS\r\n\x0C", {{"UNO"}, {"DOS"}}},
      {"UNO\r\n\r\nTRES", {{"UNO", "", "TRES"}}},
      {"A\x0C\x0C" "B", {{"A"}, {}, {"B"}}},
      {"\xC9\xCD\xBB\r\n", {{"\xC9\xCD\xBB"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(PagesOf(c.bytes), c.pages) << c.bytes;
}

TEST(SpoolerPrinter, APrinterThatIsNotThereIsATimeOutAndTheJobWaitsForTheRetry) {
  SpoolerPrinter printer("Impresora que no existe");
  EXPECT_EQ(printer.BeginJob(), kOk);
  EXPECT_EQ(printer.Write("LINEA\r\n"), kOk);
  EXPECT_EQ(printer.EndJob(), kDeviceTimeout);
  // Had the first failure dropped the job, this call would return kOk without looking for the
  // printer.
  EXPECT_EQ(printer.EndJob(), kDeviceTimeout) << "the job is still held";
}

// A spooler played by the test: the printer's state, and the job's states
// one poll after another (the last one stays), on a clock that moves only
// when the printer waits.
class PlayedSpooler : public SpoolerCalls {
 public:
  std::wstring defaultPrinter = L"OFICINA";
  PrinterState printer;
  std::vector<JobState> jobStates;
  int printed = 0;  // documents sent
  std::vector<uint32_t> cancelled;
  uint64_t now = 0;
  size_t polls = 0;
  std::vector<std::vector<std::string>> lastPages;

  uint32_t DefaultPrinter(std::wstring& name) override {
    if (defaultPrinter.empty()) return ERROR_FILE_NOT_FOUND;
    name = defaultPrinter;
    return 0;
  }
  uint32_t Printer(const std::wstring&, PrinterState& state) override {
    state = printer;
    return 0;
  }
  uint32_t Print(const std::wstring&, const std::vector<std::vector<std::string>>& pages, uint32_t& job) override {
    job = static_cast<uint32_t>(++printed);
    lastPages = pages;
    polls = 0;
    return 0;
  }
  uint32_t Job(const std::wstring&, uint32_t, JobState& state) override {
    state = jobStates.empty() ? JobState{} : jobStates[std::min(polls, jobStates.size() - 1)];
    ++polls;
    return 0;
  }
  uint32_t Cancel(const std::wstring&, uint32_t job) override {
    cancelled.push_back(job);
    return 0;
  }
  uint64_t Milliseconds() override { return now; }
  void Sleep(int milliseconds) override { now += static_cast<uint64_t>(milliseconds); }
  bool Stopping() override { return stopAt != 0 && now >= stopAt; }
  uint64_t stopAt = 0;  // the program is asked to end then
  // The documents that were sent and not taken back.
  int Kept() const { return printed - static_cast<int>(cancelled.size()); }
};

int SendListing(Printer& printer) {
  printer.BeginJob();
  printer.Write("HOJA 1\r\n");
  printer.Write("\x0C");
  return printer.EndJob();
}

SpoolerCalls::JobState Job(uint32_t status, uint32_t pages = 0, std::string words = "") {
  return {true, status, pages, std::move(words)};
}

TEST(SpoolerPrinter, APrinterThatCannotPrintNowIsReportedWithItsStateAndNothingIsSent) {
  struct Case {
    uint32_t status, attributes;
    int code;
    std::string reason;
  } cases[] = {
      {PRINTER_STATUS_PAUSED, 0, kDeviceTimeout, "OFICINA: en pausa"},
      {PRINTER_STATUS_OFFLINE, 0, kDeviceTimeout, "OFICINA: sin conexi\xA2n"},
      {0, PRINTER_ATTRIBUTE_WORK_OFFLINE, kDeviceTimeout, "OFICINA: usar sin conexi\xA2n"},
      {PRINTER_STATUS_NOT_AVAILABLE, 0, kDeviceTimeout, "OFICINA: no disponible"},
      {PRINTER_STATUS_PAPER_OUT, 0, kOutOfPaper, "OFICINA: sin papel"},
      {PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PAUSED, 0, kOutOfPaper, "OFICINA: sin papel"},
      {PRINTER_STATUS_DOOR_OPEN, 0, kDeviceFault, "OFICINA: puerta abierta"},
      {PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_ERROR, 0, kDeviceFault, "OFICINA: atasco de papel"},
      {PRINTER_STATUS_ERROR, 0, kDeviceFault, "OFICINA: en error"},
  };
  for (const Case& c : cases) {
    PlayedSpooler spooler;
    spooler.printer = {c.status, c.attributes};
    SpoolerPrinter printer("", spooler);
    EXPECT_EQ(SendListing(printer), c.code) << c.reason;
    EXPECT_EQ(printer.FailureReason(), c.reason);
    EXPECT_EQ(spooler.printed, 0) << c.reason;
    // Mended, the retry sends the listing held all along.
    spooler.printer = {};
    EXPECT_EQ(printer.EndJob(), kOk) << c.reason;
    EXPECT_EQ(spooler.printed, 1) << c.reason;
    EXPECT_EQ(spooler.lastPages, (std::vector<std::vector<std::string>>{{"HOJA 1"}})) << c.reason;
  }
}

TEST(SpoolerPrinter, AJobIsFollowedUntilTheSpoolerHasPrintedIt) {
  struct Case {
    const char* what;
    std::vector<SpoolerCalls::JobState> states;
  } cases[] = {
      {"printed and gone", {Job(JOB_STATUS_SPOOLING), Job(JOB_STATUS_PRINTING), {}}},
      {"kept as printed", {Job(JOB_STATUS_PRINTING), Job(JOB_STATUS_PRINTED)}},
      {"sent whole to the printer", {Job(JOB_STATUS_COMPLETE)}},
      {"gone at once", {{}}},
  };
  for (const Case& c : cases) {
    PlayedSpooler spooler;
    spooler.jobStates = c.states;
    SpoolerPrinter printer("OFICINA", spooler);
    EXPECT_EQ(SendListing(printer), kOk) << c.what;
    EXPECT_EQ(spooler.printed, 1) << c.what;
    EXPECT_TRUE(spooler.cancelled.empty()) << c.what;
    EXPECT_GE(spooler.polls, c.states.size()) << c.what;
  }
}

TEST(SpoolerPrinter, AJobThatFailsIsCancelledReportedInTheSpoolersWordsAndPrintedOnceByTheRetry) {
  struct Case {
    SpoolerCalls::JobState failing;
    int code;
    std::string reason;
  } cases[] = {
      {Job(JOB_STATUS_ERROR | JOB_STATUS_PRINTING, 0, "Error de puerto"), kDeviceFault, "OFICINA: Error de puerto"},
      {Job(JOB_STATUS_ERROR), kDeviceFault, "OFICINA: error al imprimir"},
      {Job(JOB_STATUS_OFFLINE), kDeviceTimeout, "OFICINA: sin conexi\xA2n"},
      {Job(JOB_STATUS_PAPEROUT, 1), kOutOfPaper, "OFICINA: sin papel"},
      {Job(JOB_STATUS_PAUSED), kDeviceTimeout, "OFICINA: trabajo en pausa"},
      {Job(JOB_STATUS_USER_INTERVENTION, 0, "Cierre la puerta"), kDeviceFault, "OFICINA: Cierre la puerta"},
      {Job(JOB_STATUS_BLOCKED_DEVQ), kDeviceFault, "OFICINA: trabajo bloqueado"},
  };
  for (const Case& c : cases) {
    PlayedSpooler spooler;
    spooler.jobStates = {Job(JOB_STATUS_SPOOLING), c.failing};
    SpoolerPrinter printer("OFICINA", spooler);
    EXPECT_EQ(SendListing(printer), c.code) << c.reason;
    EXPECT_EQ(printer.FailureReason(), c.reason);
    EXPECT_EQ(spooler.cancelled, std::vector<uint32_t>{1}) << c.reason;
    spooler.jobStates = {Job(JOB_STATUS_PRINTING), {}};
    EXPECT_EQ(printer.EndJob(), kOk) << c.reason;
    EXPECT_EQ(spooler.Kept(), 1) << c.reason << ": the listing prints once";
  }
}

TEST(SpoolerPrinter, APrinterPausedWhileTheJobWaitsEndsTheWait) {
  PlayedSpooler spooler;
  spooler.jobStates = {Job(JOB_STATUS_SPOOLING)};
  // Fine when the listing is sent, paused by someone once it is queued.
  struct Pausing : SpoolerCalls {
    PlayedSpooler& inner;
    int reads = 0;
    explicit Pausing(PlayedSpooler& s) : inner(s) {}
    uint32_t DefaultPrinter(std::wstring& name) override { return inner.DefaultPrinter(name); }
    uint32_t Printer(const std::wstring& name, PrinterState& state) override {
      inner.Printer(name, state);
      if (++reads > 1) state.status = PRINTER_STATUS_PAUSED;  // before sending it was fine
      return 0;
    }
    uint32_t Print(const std::wstring& n, const std::vector<std::vector<std::string>>& p, uint32_t& j) override {
      return inner.Print(n, p, j);
    }
    uint32_t Job(const std::wstring& n, uint32_t j, JobState& s) override { return inner.Job(n, j, s); }
    uint32_t Cancel(const std::wstring& n, uint32_t j) override { return inner.Cancel(n, j); }
    uint64_t Milliseconds() override { return inner.Milliseconds(); }
    void Sleep(int ms) override { inner.Sleep(ms); }
    bool Stopping() override { return false; }
  } pausing(spooler);
  SpoolerPrinter paused("OFICINA", pausing);
  paused.BeginJob();
  paused.Write("LINEA\r\n");
  EXPECT_EQ(paused.EndJob(), kDeviceTimeout);
  EXPECT_EQ(paused.FailureReason(), "OFICINA: en pausa");
  EXPECT_EQ(spooler.cancelled, std::vector<uint32_t>{1});
}

TEST(SpoolerPrinter, AJobThatStandsStillIsGivenUpWithinTheBoundButOneThatMovesIsWaitedFor) {
  {
    PlayedSpooler spooler;
    spooler.jobStates = {Job(JOB_STATUS_SPOOLING)};
    SpoolerPrinter printer("OFICINA", spooler);
    EXPECT_EQ(SendListing(printer), kDeviceTimeout);
    EXPECT_EQ(printer.FailureReason(), "OFICINA: el trabajo no avanza en 60 segundos");
    EXPECT_GE(spooler.now, 60000u);
    EXPECT_LE(spooler.now, static_cast<uint64_t>(60000 + SpoolerPrinter::kPollMilliseconds));
    EXPECT_EQ(spooler.cancelled, std::vector<uint32_t>{1});
  }
  {
    // A long listing on a slow printer: a page every 40 seconds, 5 pages.
    PlayedSpooler spooler;
    int perPage = 40000 / SpoolerPrinter::kPollMilliseconds;
    for (uint32_t page = 0; page < 5; ++page)
      for (int i = 0; i < perPage; ++i) spooler.jobStates.push_back(Job(JOB_STATUS_PRINTING, page));
    spooler.jobStates.push_back({});
    SpoolerPrinter printer("OFICINA", spooler);
    EXPECT_EQ(SendListing(printer), kOk) << printer.FailureReason();
    EXPECT_GT(spooler.now, 150000u);
    EXPECT_TRUE(spooler.cancelled.empty());
  }
}

TEST(SpoolerPrinter, TheWaitIsTheLpt1WaitSettingsSecondsWithinItsBounds) {
  struct Case {
    std::optional<std::string> setting;
    int seconds;
  } cases[] = {{std::nullopt, 60}, {"", 60},    {"5", 5},     {"3600", 3600}, {"3601", 60},
               {"0", 60},          {"-5", 60},  {"10s", 60},  {"99999", 60}};
  for (const Case& c : cases) EXPECT_EQ(SpoolerPrinter::WaitSeconds(c.setting), c.seconds) << c.setting.value_or("none");
  PlayedSpooler spooler;
  spooler.jobStates = {Job(JOB_STATUS_SPOOLING)};
  SpoolerPrinter printer("OFICINA", spooler, 5);
  EXPECT_EQ(SendListing(printer), kDeviceTimeout);
  EXPECT_EQ(printer.FailureReason(), "OFICINA: el trabajo no avanza en 5 segundos");
  EXPECT_LE(spooler.now, 5000u + SpoolerPrinter::kPollMilliseconds);
}

TEST(SpoolerPrinter, AProgramEndedWhileItFollowsAJobCancelsIt) {
  PlayedSpooler spooler;
  spooler.jobStates = {Job(JOB_STATUS_PRINTING)};
  spooler.stopAt = 1000;
  SpoolerPrinter printer("OFICINA", spooler);
  EXPECT_EQ(SendListing(printer), kDeviceTimeout);
  EXPECT_EQ(printer.FailureReason(), "OFICINA: el programa termina");
  EXPECT_EQ(spooler.cancelled, std::vector<uint32_t>{1});
  EXPECT_LT(spooler.now, 2000u);
}

TEST(SpoolerPrinter, AJobCancelledFromOutsideIsNotTakenForPrinted) {
  PlayedSpooler spooler;
  spooler.jobStates = {Job(JOB_STATUS_PRINTING), Job(JOB_STATUS_DELETING), {}};
  SpoolerPrinter printer("OFICINA", spooler);
  EXPECT_EQ(SendListing(printer), kDeviceFault);
  EXPECT_EQ(printer.FailureReason(), "OFICINA: trabajo cancelado");
}

TEST(SpoolerPrinter, WithoutADefaultPrinterTheListingWaitsForOne) {
  PlayedSpooler spooler;
  spooler.defaultPrinter = L"";
  SpoolerPrinter printer("", spooler);
  EXPECT_EQ(SendListing(printer), kDeviceTimeout);
  EXPECT_EQ(printer.FailureReason(), "IMPRESORA: Windows no tiene impresora predeterminada");
  EXPECT_EQ(spooler.printed, 0);
  spooler.defaultPrinter = L"OFICINA";
  EXPECT_EQ(printer.EndJob(), kOk);
  EXPECT_EQ(spooler.printed, 1);
}

TEST(MakeWindowsPrinter, ChoosesTheSinkByTheFormOfLpt1) {
  TestFolder folder;
  std::string path = (folder / "SALIDA.PRN").string();
  SetEnvironmentVariableW(L"LPT1", std::filesystem::path(path).c_str());
  std::unique_ptr<Printer> file = MakeWindowsPrinter();
  ASSERT_EQ(file->Write("X\r\n"), kOk);
  ASSERT_EQ(file->EndJob(), kOk);
  EXPECT_EQ(Contents(path), "X\r\n");
  EXPECT_NE(dynamic_cast<SpoolerPrinter*>(MakeWindowsPrinterFor("lp:Microsoft Print to PDF").get()), nullptr);
  EXPECT_NE(dynamic_cast<SpoolerPrinter*>(MakeWindowsPrinterFor("lp:").get()), nullptr);
  SetEnvironmentVariableW(L"LPT1", nullptr);
  EXPECT_NE(dynamic_cast<WindowsFilePrinter*>(MakeWindowsPrinter(L"Software\\SinAjustesDePrueba").get()), nullptr);
}

// The installer stores LPT1 empty for the Windows default printer; the zip,
// which stores nothing, keeps the file.
TEST(MakeWindowsPrinter, TakesTheUsersStoredPrinterWithTheEnvironmentOverridingIt) {
  std::wstring key = L"Software\\CapturaAvisosImpresora" + std::to_wstring(GetCurrentProcessId());
  auto store = [&](const std::wstring& value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"LPT1", REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  };
  SetEnvironmentVariableW(L"LPT1", nullptr);
  EXPECT_NE(dynamic_cast<WindowsFilePrinter*>(MakeWindowsPrinter(key.c_str()).get()), nullptr) << "nothing stored";
  store(L"");
  EXPECT_NE(dynamic_cast<SpoolerPrinter*>(MakeWindowsPrinter(key.c_str()).get()), nullptr) << "stored empty";
  store(std::wstring(kDefaultPrinter.begin(), kDefaultPrinter.end()));
  EXPECT_NE(dynamic_cast<SpoolerPrinter*>(MakeWindowsPrinter(key.c_str()).get()), nullptr);
  store(L"C:\\listado.prn");
  EXPECT_NE(dynamic_cast<WindowsFilePrinter*>(MakeWindowsPrinter(key.c_str()).get()), nullptr);
  store(L"");
  SetEnvironmentVariableW(L"LPT1", L"listado.prn");
  EXPECT_NE(dynamic_cast<WindowsFilePrinter*>(MakeWindowsPrinter(key.c_str()).get()), nullptr) << "the environment overrides";
  SetEnvironmentVariableW(L"LPT1", nullptr);
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

}  // namespace
}  // namespace platform
