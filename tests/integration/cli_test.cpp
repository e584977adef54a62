// hvr-cli against hvr-sim over a pseudo-terminal: downloads, faults, live output, exit codes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <set>
#include <memory>
#include <sstream>

#include "main_window/form1.h"
#include "platform/gbk.h"
#include "records/group_csv.h"
#include "sim/scenario.h"
#include "tests/support/fake_serial_port.h"
#include "tests/support/fake_services.h"
#include "tests/support/qt_wait.h"
#include "tests/support/case_name.h"
#include "tests/support/cli_run.h"
#include "tests/support/postgres_server.h"
#include "platform/qt_database.h"
#include "tests/support/sim_listing.h"

namespace hvr {
namespace {

using testing::CliRun;
using testing::expectedListing;
using testing::readFile;
using testing::runCli;
using testing::SimProcess;

class CliDownload : public ::testing::TestWithParam<QStringList> {
  protected:
    QTemporaryDir dir;
};

TEST_P(CliDownload, GivesTheCompleteListingWhateverTheLineDoes) {
    SimProcess sim(QStringList{"--groups", "300"} + GetParam());
    ASSERT_FALSE(sim.device().isEmpty());
    const QString out = dir.filePath("HVR.txt");
    const CliRun run = runCli({"download", "--port", sim.device(), "--out", out, "--time-scale", "0.1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("已读取 300 组"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(out), expectedListing(sim::Scenario::synthetic(300))) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CliDownload,
    ::testing::Values(QStringList{}, QStringList{"--pair", "apart"}, QStringList{"--short-chunk", "5"},
                      QStringList{"--garble-count", "3"}, QStringList{"--silence-at", "40", "--silence", "2"},
                      QStringList{"--fail-checks", "3"},
                      QStringList{"--silence-at", "150", "--silence", "2", "--pair", "apart"}),
    [](const auto& info) {
        const QString about =
            info.param.isEmpty() ? "no_fault" : info.param.join('_').remove("--").replace('-', '_');
        return testing::caseName(info.index, about.toStdString());
    });

TEST(Cli, DownloadsAnOddCountInterruptedOnItsLastPair) {
    // 301 groups: the last pair asks for groups 301 and 302; silence falls right there.
    SimProcess sim({"--groups", "301", "--silence-at", "151", "--silence", "2"});
    QTemporaryDir dir;
    const QString out = dir.filePath("odd.txt");
    const CliRun run = runCli({"download", "--port", sim.device(), "--out", out, "--time-scale", "0.1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(out), expectedListing(sim::Scenario::synthetic(301)));
}

TEST(Cli, AStoreThatEndsBeforeItsCountIsNoDownload) {
    QTemporaryDir dir;
    const QString scenario = dir.filePath("short_store.txt"), out = dir.filePath("HVR.txt");
    {
        std::ofstream file(scenario.toStdString());
        file << "count 20\n";
        for (int g = 0; g < 10; ++g)
            file << "group 01 F4 32 17 70 31 32 00\n";
    }
    SimProcess sim({"--scenario", scenario});
    const CliRun run = runCli({"download", "--port", sim.device(), "--out", out});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("读取未完成: 已读取 10 组, 仪器报告 20 组"), std::string::npos) << run.err;
    EXPECT_FALSE(QFile::exists(out)) << "nothing is written";
}

TEST(Cli, SortedListingToStandardOutput) {
    SimProcess sim({"--groups", "60"});
    const CliRun run =
        runCli({"download", "--port", sim.device(), "--out", "-", "--sort", "desc", "--time-scale", "0.1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, expectedListing(sim::Scenario::synthetic(60), true));
    const auto text = platform::fromGbk(run.out);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), 2 + 3 * 28);
}

TEST(Cli, MonitorWritesTheShownCaptionsAsJsonLines) {
    SimProcess sim({"--scenario", HVR_TEST_DATA "/live_scenario.txt"});
    const CliRun run = runCli(
        {"monitor", "--port", sim.device(), "--frames", "6", "--format", "jsonl", "--time-scale", "0.1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The captions and numbers as expected; the time as ISO 8601 with its offset.
    static const std::regex time(R"re("time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}([+-]\d\d:\d\d|Z)")re");
    EXPECT_EQ(std::regex_replace(run.out, time, R"re("time":"T")re"),
              readFile(HVR_TEST_DATA "/monitor_live.jsonl"));
}

TEST(Cli, MonitorWritesCsvRows) {
    SimProcess sim({"--scenario", HVR_TEST_DATA "/live_scenario.txt"});
    const CliRun run = runCli({"monitor", "--port", sim.device(), "--frames", "4", "--rated", "600/5",
                               "--class", "0.5", "--time-scale", "0.1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(lines, line))
        rows.push_back(line);
    ASSERT_EQ(rows.size(), 5u) << run.out;
    EXPECT_EQ(rows[0], "\xEF\xBB\xBF时间,一次电流(A),二次电流(A),变比,二次电流5A折算(A),10KV-YY折算变比,"
                       "一次电流频率(Hz),二次电流频率(Hz),无信号,超量程,电池电压低,"
                       "额定变比,变比误差(%),负荷(%),允许误差(%),结论\r");
    // Frames 3 and 4 of the scenario, then 1 and 2 again, each judged against 600/5 class 0.5.
    EXPECT_TRUE(rows[1].ends_with(",600.5,5.01,119.8,599.3,4.5,50,60,0,0,0,600/5,0.117,100.1,0.500,合格\r"))
        << rows[1];
    EXPECT_TRUE(rows[2].ends_with(",600,5,120,,,,50,1,0,1,600/5,,,,—(无信号)\r")) << rows[2];
    EXPECT_TRUE(rows[3].ends_with(",600,5,120,600,4.5,50,50,0,0,0,600/5,0.000,100.0,0.500,合格\r"))
        << rows[3];
    static const std::regex iso(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}([+-]\d\d:\d\d|Z),[\s\S]*)");
    EXPECT_TRUE(std::regex_match(rows[1], iso)) << "ISO 8601 with the offset first: " << rows[1];
}

// Replies in pieces of two bytes 0.15 s apart, some of them starting late: every reading written
// is one the instrument sent, never the bytes of two replies.
TEST(Cli, MonitorWritesOnlyReadingsTheInstrumentSent) {
    SimProcess sim({"--scenario", HVR_TEST_DATA "/live_scenario.txt", "--paced", "--pieces", "2:0.15",
                    "--late", "live:3:0.6", "--late", "live:5:0.7", "--late", "live:7:0.8"});
    const CliRun run = runCli({"monitor", "--port", sim.device(), "--frames", "8", "--timeout", "30"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::string row;
    std::getline(lines, row); // the heading
    int rows = 0;
    static const std::regex currents(R"(^[^,]*,([^,]*),([^,]*),)");
    const std::set<std::string> sent{"600.5,5.01", "600,5", "599.4,4.99"};
    for (std::smatch m; std::getline(lines, row); ++rows) {
        ASSERT_TRUE(std::regex_search(row, m, currents)) << row;
        EXPECT_TRUE(sent.contains(m[1].str() + "," + m[2].str())) << row;
    }
    EXPECT_EQ(rows, 8) << run.out;
}

TEST(Cli, MonitorWritesToAFileLineByLine) {
    SimProcess sim({"--scenario", HVR_TEST_DATA "/live_scenario.txt"});
    QTemporaryDir dir;
    const QString out = dir.filePath("live.csv");
    const CliRun run =
        runCli({"monitor", "--port", sim.device(), "--frames", "3", "--out", out, "--time-scale", "0.1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.empty());
    const std::string text = readFile(out);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
    EXPECT_EQ(runCli({"monitor", "--out", "/nonexistent/dir/live.csv"}).exitCode, 3)
        << "found before waiting";
    // A folder that lets no file be made, though it says it would; a device that takes nothing.
    for (const char* report : {"/proc/r.pdf", "/dev/full"}) {
        const CliRun proc =
            runCli({"download", "--port", sim.device(), "--report", report, "--time-scale", "0.1"});
        EXPECT_EQ(proc.exitCode, 3) << report;
        EXPECT_EQ(proc.err.find("等待仪器应答"), std::string::npos) << "said before the read: " << proc.err;
    }
}

TEST(Cli, AMonitorThatNeverStartsKeepsTheOldFile) {
    SimProcess sim({"--fail-checks", "100000"});
    QTemporaryDir dir;
    const QString out = dir.filePath("live.csv");
    { std::ofstream(out.toStdString()) << "yesterday's readings\n"; }
    const CliRun run = runCli({"monitor", "--port", sim.device(), "--out", out, "--timeout", "2"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(readFile(out), "yesterday's readings\n");
}

// A FIFO that nobody reads blocks the output; a signal still ends the program, as by default.
TEST(Cli, AnOutputThatNobodyReadsEndsWithASignal) {
    SimProcess sim({"--groups", "20"});
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(fifo.toStdString().c_str(), 0600), 0);
    for (const auto& [command, signal] : {std::pair{"download", SIGTERM}, std::pair{"monitor", SIGINT}}) {
        QProcess cli;
        cli.start(QStringLiteral(HVR_CLI_PATH), {command, "--port", sim.device(), "--out", fifo});
        ASSERT_TRUE(cli.waitForStarted(5000));
        // Read, and blocked in the open until a reader comes: the kernel says where it waits.
        const std::string wchan = "/proc/" + std::to_string(cli.processId()) + "/wchan";
        ASSERT_TRUE(testing::waitUntil(
            [&] { return readFile(QString::fromStdString(wchan)) == "wait_for_partner"; }, 30000))
            << command << " never blocked in the open: " << cli.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(cli.processId()), signal);
        EXPECT_TRUE(cli.waitForFinished(3000)) << command << " still blocked";
        EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit) << command << ": ended by the signal";
        EXPECT_EQ(cli.exitCode(), signal) << command;
    }
}

TEST(Cli, DownloadWritesTheGroupsAsCsv) {
    SimProcess sim({"--groups", "40"});
    QTemporaryDir dir;
    const QString out = dir.filePath("groups.csv");
    const CliRun run =
        runCli({"download", "--port", sim.device(), "--format", "csv", "--out", out, "--time-scale", "0.1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto form = std::make_unique<RecordStore>();
    testing::fileGroups(*form, sim::Scenario::synthetic(40), 40);
    // Without --rated the nameplate is guessed from the groups, and standard error says so.
    verdict::Columns guessed{*verdict::parseNameplate("600/5"), verdict::AccuracyClass::None};
    guessed.nameplate.guessed = true;
    EXPECT_EQ(readFile(out), groupsCsv(*form, 41, &guessed));
    EXPECT_NE(run.err.find("未给出 --rated, 按推测额定变比 600/5 计算变比误差"), std::string::npos)
        << run.err;
    EXPECT_TRUE(readFile(out).starts_with("\xEF\xBB\xBF组号,"));
}

TEST(Cli, FindsTheInstrumentByThePortScan) {
    SimProcess sim({"--scenario", HVR_TEST_DATA "/live_scenario.txt"});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HVR_PORTS", "/nonexistent/tty0,/nonexistent/tty1,/nonexistent/tty2," + sim.device());
    const CliRun run = runCli({"monitor", "--frames", "1", "--format", "jsonl", "--time-scale", "0.1"}, env);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("{\"Label9\":\"600.5A\"")) << run.out;
}

TEST(Cli, SaysWhyAGivenPortCannotBeUsedAtOnce) {
    QElapsedTimer clock;
    clock.start();
    const CliRun missing = runCli({"download", "--port", "/nonexistent/ttyUSB0"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "hvr-cli: 无法打开端口 /nonexistent/ttyUSB0: 设备不存在\n");
    EXPECT_LT(clock.elapsed(), 5000) << "not waited out as a silent instrument";

    QProcessEnvironment table = QProcessEnvironment::systemEnvironment();
    table.insert("HVR_PORTS", "/dev/null");
    const CliRun beyond = runCli({"monitor", "--port", "2"}, table);
    EXPECT_EQ(beyond.exitCode, 1);
    EXPECT_NE(beyond.err.find("端口表中没有 COM2"), std::string::npos) << beyond.err;
}

TEST(Cli, TheScanSaysWhatItCannotOpenAndWhereTheInstrumentAnswered) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HVR_PORTS", "/nonexistent/ttyUSB0");
    const CliRun none = runCli({"monitor", "--timeout", "1", "--time-scale", "0.1"}, env);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("hvr-cli: 没有可以打开的串口: /nonexistent/ttyUSB0: 设备不存在; 继续扫描…\n"),
              std::string::npos)
        << none.err;

    SimProcess sim({"--scenario", HVR_TEST_DATA "/live_scenario.txt"});
    env.insert("HVR_PORTS", "/nonexistent/tty0,/nonexistent/tty1," + sim.device());
    const CliRun found = runCli({"monitor", "--frames", "1", "--time-scale", "0.1"}, env);
    ASSERT_EQ(found.exitCode, 0) << found.err;
    EXPECT_NE(found.err.find("hvr-cli: 仪器在 COM3 (" + sim.device().toStdString() + ") 上应答\n"),
              std::string::npos)
        << found.err;
}

TEST(Cli, PortsListsTheTableAndANoAnswerNamesWhatWasTried) {
    SimProcess silent({"--fail-checks", "100000"});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HVR_PORTS", silent.device() + ",/nonexistent/ttyUSB7,,/dev/null");
    const CliRun ports = runCli({"ports"}, env);
    ASSERT_EQ(ports.exitCode, 0) << ports.err;
    const std::string device = silent.device().toStdString();
    EXPECT_NE(ports.out.find("COM1  " + device), std::string::npos) << ports.out;
    EXPECT_NE(ports.out.find("可以打开\n"), std::string::npos) << ports.out;
    EXPECT_NE(ports.out.find("COM2  /nonexistent/ttyUSB7"), std::string::npos) << ports.out;
    EXPECT_NE(ports.out.find("不能打开: 设备不存在\n"), std::string::npos) << ports.out;
    EXPECT_EQ(ports.out.find("COM3"), std::string::npos) << "a number without a device is not a port";
    EXPECT_NE(ports.out.find("COM4  /dev/null"), std::string::npos) << ports.out;
    EXPECT_NE(ports.out.find("不能打开: 不是串口 (" + std::string(std::strerror(ENOTTY)) + ")\n"),
              std::string::npos)
        << "in words, the system's text after them: " << ports.out;

    const CliRun none =
        runCli({"monitor", "--port", silent.device(), "--timeout", "1", "--time-scale", "0.1"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("没有应答 (试过的端口: " + device + ")\n"), std::string::npos) << none.err;
}

TEST(Cli, DownloadWritesThePrintedSheetsAsAPdf) {
    if (QProcess::execute("pdftotext", {"-v"}) < 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    SimProcess sim({"--groups", "157"});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("sheets.pdf");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    const CliRun run = runCli({"download", "--port", sim.device(), "--out", dir.filePath("HVR.txt"), "--pdf",
                               pdf, "--sort", "desc", "--time-scale", "0.1"},
                              env);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("2 页已写入"), std::string::npos) << run.err;
    QProcess reader;
    reader.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(reader.waitForFinished(20000));
    const std::string text = reader.readAllStandardOutput().toStdString();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2);
    EXPECT_TRUE(text.starts_with("变比记录仪")) << text.substr(0, 200);
    EXPECT_EQ(run.err.find("XDG_RUNTIME_DIR"), std::string::npos) << "no warnings of the toolkit";
}

TEST(Cli, DownloadWritesTheTestReport) {
    if (QProcess::execute("pdftotext", {"-v"}) < 0)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    SimProcess sim({"--groups", "40"});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    const CliRun refused =
        runCli({"download", "--port", sim.device(), "--report", pdf, "--rated", "600/0"}, env);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("'600/0'"), std::string::npos) << refused.err;
    EXPECT_FALSE(QFile::exists(pdf));

    const CliRun run = runCli({"download", "--port",    sim.device(), "--out",    dir.filePath("HVR.txt"),
                               "--report", pdf,         "--rated",    "600/5",    "--class",
                               "0.5",      "--station", "城南变电站", "--device", "CT-1",
                               "--phase",  "A",         "--tester",   "王工",     "--time-scale",
                               "0.1"},
                              env);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("试验报告 (2 页) 已写入"), std::string::npos) << run.err;
    QProcess reader;
    reader.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(reader.waitForFinished(20000));
    const std::string text = reader.readAllStandardOutput().toStdString();
    for (const char* expected : {"电流互感器变比试验报告", "城南变电站", "CT-1", "王工", "600/5", "共 40 组",
                                 "第 1 页 共 2 页", "第 2 页 共 2 页", "审核:"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_TRUE(text.find("不合格") != std::string::npos || text.find("合格") != std::string::npos);
    // Each group once, in store order, as the first figure of a row.
    int next = 1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == std::to_string(next) &&
            (line.find('%') != std::string::npos || line.find("—(") != std::string::npos))
            ++next;
    }
    EXPECT_EQ(next, 41) << text;
}

TEST(Cli, DownloadsAreArchivedAndTheArchiveIsListedShownAndReported) {
    SimProcess sim({"--groups", "30"});
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HVR_ARCHIVE", dir.filePath("archive.sqlite"));
    env.remove("DISPLAY");
    const QString csv = dir.filePath("HVR.csv");
    const CliRun run = runCli({"download", "--port", sim.device(), "--format", "csv", "--out", csv, "--rated",
                               "600/5", "--class", "0.5", "--device", "CT-1", "--time-scale", "0.1"},
                              env);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("已存为测试记录 1"), std::string::npos) << run.err;
    const CliRun skipped = runCli(
        {"download", "--port", sim.device(), "--out", "-", "--no-archive", "--time-scale", "0.1"}, env);
    ASSERT_EQ(skipped.exitCode, 0) << skipped.err;

    const CliRun list = runCli({"archive", "list"}, env);
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2)
        << "the heading and one test: " << list.out;
    EXPECT_NE(list.out.find("\tCT-1\t\t600/5\t0.5\t30\t"), std::string::npos) << list.out;
    const CliRun show = runCli({"archive", "show", "1", "--format", "csv"}, env);
    EXPECT_EQ(show.out, readFile(csv)) << "the archived groups are the downloaded ones";
    const CliRun report = runCli({"archive", "report", "1", dir.filePath("r.pdf")}, env);
    EXPECT_EQ(report.exitCode, 0) << report.err;
    EXPECT_TRUE(readFile(dir.filePath("r.pdf")).starts_with("%PDF"));
    const CliRun checked = runCli({"archive", "check"}, env);
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    EXPECT_NE(checked.out.find("完好"), std::string::npos) << checked.out;
    const CliRun none = runCli({"archive", "show", "7"}, env);
    EXPECT_EQ(none.exitCode, 4) << "the archive's own status";
    EXPECT_NE(none.err.find("没有编号为 7 的测试记录"), std::string::npos) << none.err;

    // Particulars with tabs and line breaks: still one line a record.
    const CliRun odd = runCli({"download", "--port", sim.device(), "--out", dir.filePath("odd.txt"),
                               "--device", "CT\t2\nB", "--station", "a\tb", "--time-scale", "0.1"},
                              env);
    ASSERT_EQ(odd.exitCode, 0) << odd.err;
    const CliRun listed = runCli({"archive", "list"}, env);
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3) << listed.out;
    EXPECT_NE(listed.out.find("a\\tb\tCT\\t2\\nB"), std::string::npos) << listed.out;
    // Every other control character escaped: a shared archive never drives a terminal.
    ASSERT_EQ(runCli({"download", "--port", sim.device(), "--out", "-", "--device", "\x1b]0;pwned\x07\x1b[2J",
                      "--time-scale", "0.1"},
                     env)
                  .exitCode,
              0);
    const CliRun escaped = runCli({"archive", "list"}, env);
    EXPECT_NE(escaped.out.find("\\x1B]0;pwned\\x07\\x1B[2J"), std::string::npos) << escaped.out;
    EXPECT_EQ(escaped.out.find('\x1b'), std::string::npos);

    // A mistyped address is refused before the read; nothing is made.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QStringList entries = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    for (const char* wrong : {"postgresq://hvr@server/tests", "mysql://x", "POSTGRESQL://hvr@server/tests"}) {
        env.insert("HVR_ARCHIVE", wrong);
        const CliRun refused =
            runCli({"download", "--port", sim.device(), "--out", "-", "--time-scale", "0.1"}, env);
        EXPECT_EQ(refused.exitCode, 2) << refused.err;
        EXPECT_NE(refused.err.find("无法识别的数据库地址"), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out, "") << "refused before the read";
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), entries);
    QDir::setCurrent(before);
    // What only reads makes nothing where there is no archive.
    env.insert("HVR_ARCHIVE", dir.filePath("none/archive.sqlite"));
    const CliRun missing = runCli({"archive", "list"}, env);
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_NE(missing.err.find("不存在"), std::string::npos) << missing.err;
    EXPECT_FALSE(QDir(dir.filePath("none")).exists());

    env.insert("HVR_ARCHIVE", "/proc/hvr/archive.sqlite");
    const CliRun unwritable = runCli(
        {"download", "--port", sim.device(), "--out", dir.filePath("again.txt"), "--time-scale", "0.1"}, env);
    EXPECT_EQ(unwritable.exitCode, 3) << "said, not reported as success";
    EXPECT_NE(unwritable.err.find("本次读取未存入测试记录"), std::string::npos) << unwritable.err;
    EXPECT_TRUE(QFile::exists(dir.filePath("again.txt"))) << "the download is written all the same";
}

// An archive tampered with: every command says what is wrong with the status of an archive that
// cannot be read, none crashes or shows a partial test as a test, nothing is written to one
// holding what this program did not make, and what only reads leaves no file beside it.
TEST(Cli, ATamperedArchiveIsSaidForWhatItIs) {
    SimProcess sim({"--groups", "10"});
    QTemporaryDir dir;
    const QString made = dir.filePath("made.sqlite");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HVR_ARCHIVE", made);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(
            runCli({"download", "--port", sim.device(), "--out", "-", "--time-scale", "0.1"}, env).exitCode,
            0);
    struct Tampering {
        const char* sql;
        std::vector<QStringList> commands; // each exits 4 and says the words
        const char* words;
    };
    const std::vector<Tampering> tamperings{
        {"UPDATE tests SET group_count = 'abc' WHERE id = 1",
         {{"archive", "list"}, {"archive", "check"}},
         "不是数字"},
        {"UPDATE tests SET error_mean = 'x' WHERE id = 2",
         {{"archive", "list"}, {"archive", "check"}},
         "不是数字"},
        {"UPDATE schema_version SET version = 'x'",
         {{"archive", "list"}, {"archive", "show", "1"}},
         "不是数字"},
        {"DROP TABLE test_groups", {{"archive", "check"}, {"archive", "show", "1"}}, "test_groups"},
        {"UPDATE test_groups SET frame = X'01020304050607' WHERE test_id = 2 AND slot = 3",
         {{"archive", "check"}, {"archive", "show", "2"}, {"archive", "report", "2", dir.filePath("r.pdf")}},
         "第 4 组的数据帧为 7 字节"},
        {"UPDATE test_groups SET frame = X'' WHERE test_id = 2 AND slot = 0",
         {{"archive", "check"}, {"archive", "show", "2"}},
         "第 1 组的数据帧为 0 字节"},
        {"DELETE FROM test_groups WHERE test_id = 2 AND slot = 5",
         {{"archive", "check"}, {"archive", "show", "2"}},
         "组数 10, 存有 9 组"},
        {"DELETE FROM test_groups WHERE test_id = 3",
         {{"archive", "check"}, {"archive", "show", "3"}},
         "组数 10, 存有 0 组"},
        {"CREATE TRIGGER wipe AFTER INSERT ON tests BEGIN DELETE FROM tests WHERE id <> new.id; END",
         {{"archive", "check"}},
         "触发器 wipe"},
    };
    for (const Tampering& t : tamperings) {
        const QString copy = dir.filePath("copy.sqlite");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(made, copy));
        {
            std::string why;
            auto db = platform::QtDatabase::open(copy.toStdString(), &why);
            ASSERT_TRUE(db && db->exec(t.sql, {}, nullptr, &why)) << t.sql << ": " << why;
        }
        env.insert("HVR_ARCHIVE", copy);
        for (const QStringList& command : t.commands) {
            const CliRun run = runCli(command, env);
            EXPECT_EQ(run.exitCode, 4) << t.sql << ": " << command.join(' ').toStdString() << ": " << run.err;
            EXPECT_NE(run.err.find(t.words), std::string::npos) << t.sql << ": " << run.err;
            EXPECT_FALSE(QFile::exists(copy + "-wal") || QFile::exists(copy + "-shm")) << t.sql;
        }
    }
    // The planted trigger would delete every earlier test at the next record: nothing is written.
    const CliRun download =
        runCli({"download", "--port", sim.device(), "--out", "-", "--time-scale", "0.1"}, env);
    EXPECT_EQ(download.exitCode, 3) << download.err;
    EXPECT_NE(download.err.find("触发器 wipe"), std::string::npos) << download.err;
    const CliRun list = runCli({"archive", "list"}, env);
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 4)
        << "the heading and three tests: " << list.out;
}

// An output never lands on the archive or on another output, through any path or link: the
// clash is refused before the read, and the archive stays whole.
// A password in the archive's address is gone from the process list as soon as it is read,
// and the simulator that --demo starts is given no archive address.
TEST(Cli, APasswordGivenIsNotInTheProcessListNorGivenToTheSimulator) {
    QTemporaryDir dir;
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HVR_ARCHIVE", dir.filePath("a.sqlite"));
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(HVR_CLI_PATH), {"download", "--demo", "--out", "-", "--archive",
                                             "postgresql://hvr:SECRETPW@127.0.0.1:9/tests"});
    ASSERT_TRUE(cli.waitForStarted(5000));
    const std::string pid = std::to_string(cli.processId());
    // The simulator once it runs as itself: between its fork and its exec it is a copy of hvr-cli.
    std::string child;
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            const std::string children =
                readFile(QString::fromStdString("/proc/" + pid + "/task/" + pid + "/children"));
            child = children.substr(0, children.find(' '));
            return !child.empty() &&
                   readFile(QString::fromStdString("/proc/" + child + "/cmdline")).find("hvr-sim") !=
                       std::string::npos;
        },
        10000))
        << "the simulator is started";
    const std::string cmdline = readFile(QString::fromStdString("/proc/" + pid + "/cmdline"));
    EXPECT_EQ(cmdline.find("SECRETPW"), std::string::npos);
    EXPECT_NE(cmdline.find("postgresql://hvr:********@127.0.0.1:9/tests"), std::string::npos) << cmdline;
    const std::string environ = readFile(QString::fromStdString("/proc/" + child + "/environ"));
    EXPECT_FALSE(environ.empty());
    EXPECT_EQ(environ.find("HVR_ARCHIVE"), std::string::npos);
    cli.kill();
    cli.waitForFinished(5000);
}

TEST(Cli, AnEmptyStoreIsReadAndSaidNotArchived) {
    SimProcess sim({"--groups", "0"});
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HVR_ARCHIVE", dir.filePath("arc.sqlite"));
    const CliRun run = runCli({"download", "--port", sim.device(), "--out", "-", "--time-scale", "0.1"}, env);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("没有存储的数据组, 不存为测试记录"), std::string::npos) << run.err;
}

TEST(Cli, OutputsThatAreOneFileAreRefusedBeforeTheRead) {
    SimProcess sim({"--groups", "10"});
    QTemporaryDir dir;
    const QString archive = dir.filePath("arc.sqlite");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    ASSERT_EQ(runCli({"download", "--port", sim.device(), "--out", "-", "--archive", archive, "--time-scale",
                      "0.1"},
                     env)
                  .exitCode,
              0);
    ASSERT_TRUE(QFile::link(archive, dir.filePath("link.sqlite")));
    ASSERT_EQ(
        ::link(archive.toLocal8Bit().constData(), dir.filePath("hard.sqlite").toLocal8Bit().constData()), 0);
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const std::vector<QStringList> clashes{
        {"--archive", archive, "--out", archive},
        {"--archive", archive, "--report", "./arc.sqlite"},
        {"--archive", archive, "--pdf", dir.filePath("link.sqlite")},
        {"--archive", archive, "--out", dir.filePath("hard.sqlite")},
        {"--no-archive", "--out", "same.bin", "--pdf", "same.bin", "--report", "same.bin"},
        {"--no-archive", "--out", "new.txt", "--report", dir.filePath("./sub/../new.txt")},
    };
    for (const QStringList& clash : clashes) {
        const CliRun run =
            runCli(QStringList{"download", "--port", sim.device(), "--time-scale", "0.1"} + clash, env);
        EXPECT_EQ(run.exitCode, 2) << clash.join(' ').toStdString() << ": " << run.err;
        EXPECT_NE(run.err.find("是同一个文件"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("等待仪器应答"), std::string::npos) << "said before the read: " << run.err;
    }
    QDir().mkdir("sub");
    const CliRun report =
        runCli({"archive", "report", "1", dir.filePath("link.sqlite"), "--archive", archive}, env);
    EXPECT_EQ(report.exitCode, 2) << report.err;
    QDir::setCurrent(before);
    EXPECT_FALSE(QFile::exists(dir.filePath("same.bin")));
    const CliRun list = runCli({"archive", "list", "--archive", archive}, env);
    EXPECT_EQ(list.exitCode, 0) << "the archive is whole: " << list.err;
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << list.out;
}

TEST(Cli, ALockedTeamArchiveCostsSecondsAndCtrlCDuringItKeepsTheListingAndNoHalfRecord) {
    testing::PostgresServer server;
    if (!server.ok()) GTEST_SKIP() << server.why();
    SimProcess sim({"--groups", "30"});
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HVR_ARCHIVE", QString::fromStdString(server.url()));
    env.remove("DISPLAY");
    ASSERT_EQ(runCli({"archive", "list"}, env).exitCode, 4) << "nothing there yet";
    ASSERT_EQ(
        runCli({"download", "--port", sim.device(), "--out", dir.filePath("a.txt"), "--time-scale", "0.1"},
               env)
            .exitCode,
        0);
    std::string why;
    auto other = platform::QtDatabase::open(server.url(), &why);
    ASSERT_TRUE(other && other->begin(&why) &&
                other->exec("LOCK TABLE tests IN ACCESS EXCLUSIVE MODE", {}, nullptr, &why))
        << why;

    // Waited for a few seconds, said, the listing written all the same.
    QElapsedTimer clock;
    clock.start();
    const CliRun waited = runCli(
        {"download", "--port", sim.device(), "--out", dir.filePath("b.txt"), "--time-scale", "0.1"}, env);
    EXPECT_EQ(waited.exitCode, 3) << waited.err;
    EXPECT_LT(clock.elapsed(), 30000) << "bounded";
    EXPECT_NE(waited.err.find("本次读取未存入测试记录"), std::string::npos) << waited.err;
    EXPECT_TRUE(QFile::exists(dir.filePath("b.txt")));

    // Ctrl-C while it waits: ended at once by the signal, the listing kept.
    QProcess cli;
    cli.setProcessEnvironment(env);
    cli.start(HVR_CLI_PATH,
              {"download", "--port", sim.device(), "--out", dir.filePath("c.txt"), "--time-scale", "0.1"});
    std::string err;
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            err += cli.readAllStandardError().toStdString();
            return err.find("记录已保存到") != std::string::npos;
        },
        30000))
        << err;
    testing::settle(300);
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(3000)) << "at once";
    EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit) << "ended by the signal, as a shell sees it: 130";
    EXPECT_TRUE(QFile::exists(dir.filePath("c.txt")));
    other->rollback();
    const CliRun list = runCli({"archive", "list"}, env);
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << "only the first record: " << list.out;
}

TEST(Cli, AClosedPipeEndsQuietlyAndAnUnwritableOutputIsSaidFirst) {
    SimProcess sim({"--scenario", HVR_TEST_DATA "/live_scenario.txt"});
    QProcess shell;
    shell.start(
        "sh",
        {"-c",
         QString("'%1' monitor --port '%2' --time-scale 0.1 | head -n 2 >/dev/null; echo ${PIPESTATUS:-x}")
             .arg(HVR_CLI_PATH, sim.device())});
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.readAllStandardError().toStdString(),
              "hvr-cli: 等待仪器应答…\nhvr-cli: 仪器在 " + sim.device().toStdString() +
                  " 上应答\nhvr-cli: 未给出 --rated, 按推测额定变比 600/5 计算变比误差\n")
        << "no complaint about the closed pipe";

    QElapsedTimer clock;
    clock.start();
    const CliRun run = runCli({"download", "--port", sim.device(), "-o", "/nonexistent/dir/HVR.txt"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("无法写入 /nonexistent/dir/HVR.txt"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("等待仪器应答"), std::string::npos) << "before the instrument is asked";
}

TEST(Cli, ExitCodes) {
    EXPECT_EQ(runCli({"download", "--sort", "sideways"}).exitCode, 2);
    EXPECT_EQ(runCli({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(runCli({"monitor", "--port", "17"}).exitCode, 2);
    EXPECT_EQ(runCli({"monitor", "--frames", "0"}).exitCode, 2);

    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("hvr-cli download"), std::string::npos);
    EXPECT_EQ(help.out.find("--time-scale"), std::string::npos) << "test-only options stay out of --help";

    QProcessEnvironment noPorts = QProcessEnvironment::systemEnvironment();
    noPorts.insert("HVR_PORTS", "/nonexistent/tty");
    const CliRun silent = runCli({"monitor", "--timeout", "0.5", "--time-scale", "0.1"}, noPorts);
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_NE(silent.err.find("hvr-cli: 仪器在 0.5 秒内没有应答\n"), std::string::npos) << silent.err;

    SimProcess sim({"--groups", "3"});
    const CliRun unwritable = runCli(
        {"download", "--port", sim.device(), "--out", "/nonexistent/dir/HVR.txt", "--time-scale", "0.1"});
    EXPECT_EQ(unwritable.exitCode, 3) << unwritable.err;
}

} // namespace
} // namespace hvr
