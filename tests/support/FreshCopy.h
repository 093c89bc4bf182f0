#pragma once
// A test that needs the program as it is when started afresh (a shared
// order or cache that holds nothing yet) runs as it is where the process is
// still fresh: under CTest each test has a process of its own. Where an
// earlier test of the same run has already filled that state, its body runs
// in a copy of the test binary that runs only this test. Headers only.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

// False where the test's body is to run here: the process is fresh, or it
// is the copy. True once the copy has run the body, its verdict recorded in
// this test: the caller then returns.
inline bool RanInAFreshCopy(bool fresh)
{
    static constexpr const char *kCopy = "MORWEK_TEST_FRESH_COPY";
    if (fresh || qEnvironmentVariableIsSet(kCopy))
        return false;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kCopy), QStringLiteral("1"));
    QProcess copy;
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=%1.%2")
                    .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    const bool ended = copy.waitForFinished(-1);
    const QByteArray said = copy.readAll();
    // A filter that matched nothing would end well too: the copy must have
    // run this one test and passed it.
    EXPECT_TRUE(ended && copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0 &&
                said.contains("[  PASSED  ] 1 test."))
        << "the test in a fresh copy of the binary:\n"
        << said.toStdString();
    return true;
}
