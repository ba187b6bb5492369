#include "core/Log.h"
#include "db/ProgramLog.h"
#include "support/ScriptedMessages.h"
#include "ui/Guard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

QStringList linesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

const QRegularExpression kLine(QStringLiteral(
    "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (INFO|WARNING|CRITICAL) [a-z.]+: .*$"));

// The terminal is silenced: what the log hands on goes nowhere, so the test output stays quiet.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        terminal_ =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
    void TearDown() override {
        core::log::uninstall();
        qInstallMessageHandler(terminal_);
    }

    QString path() const { return dir.filePath(QStringLiteral("logs/velcaris.log")); }

    QTemporaryDir dir;

private:
    QtMessageHandler terminal_ = nullptr;
};

}  // namespace

TEST_F(LogFile, AFailingGuardedActionLeavesOneWarningWithItsTextAndTellsTheUserAsBefore) {
    core::log::install(path(), {});
    testsupport::ScriptedMessages messages;
    EXPECT_TRUE(ui::guard(messages, [] {}));
    qDebug("not kept");
    EXPECT_FALSE(ui::guard(
        messages, [] { throw std::runtime_error("no se pudo escribir D:\\SFS\\01-245.cab"); },
        QStringLiteral("ERROR AL DESCARGAR")));
    core::log::uninstall();

    const QStringList lines = linesOf(path());
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(kLine.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(
        QStringLiteral(" WARNING velcaris.guard: action ended: no se pudo escribir "
                       "D:\\SFS\\01-245.cab")))
        << lines[0].toStdString();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("ERROR AL DESCARGAR")});
}

TEST_F(LogFile, TheDatabasePasswordNeverReachesTheFileInAnyForm) {
    const QByteArray url = "postgresql://velcaris:S3cr%40to@server:5432/velcaris";
    qputenv("VELCARIS_DB", url);
    const db::Settings settings = db::Settings::load();
    QFile::remove(db::logPath());
    db::startLog(settings);
    qWarning() << settings.databaseUrl();
    qCritical("no se pudo conectar con la clave S3cr@to\r(%s)", url.constData());
    std::thread([] { qInfo("otro hilo: S3cr@to"); }).join();
    core::log::uninstall();
    qunsetenv("VELCARIS_DB");

    const QString file = QDir(db::Settings::dataFolder()).filePath(QStringLiteral("velcaris.log"));
    const QStringList lines = linesOf(file);
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    const QString all = lines.join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(QStringLiteral("S3cr"))) << all.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("postgresql://velcaris:****@server:5432")));
    EXPECT_TRUE(lines[1].endsWith(
        QStringLiteral("con la clave **** (postgresql://velcaris:****@server:5432/velcaris)")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral(" INFO default: otro hilo: ****")));
}

TEST_F(LogFile, TheFileRotatesAtItsLimitKeepingTwoOlderFilesAndEveryLineInOrder) {
    constexpr qint64 kLimit = 1000;
    constexpr int kMessages = 70;  // 49 bytes each: three and a half files
    core::log::install(path(), {}, kLimit);
    for (int i = 0; i < kMessages; ++i)
        qWarning("message %03d", i);
    core::log::uninstall();

    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".3")));
    QStringList kept;
    for (const QString& file :
         {path() + QStringLiteral(".2"), path() + QStringLiteral(".1"), path()}) {
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_LE(QFile(file).size(), kLimit) << file.toStdString();
        kept += linesOf(file);
    }
    // The newest lines, one after the other up to the last: the oldest file was dropped whole.
    ASSERT_GT(kept.size(), 30);
    ASSERT_LT(kept.size(), kMessages);
    const int first = kMessages - int(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(
            kept[i].endsWith(QStringLiteral("message %1").arg(first + i, 3, 10, QLatin1Char('0'))))
            << kept[i].toStdString();
}

TEST_F(LogFile, LinesFromManyThreadsStayWholeAndNoneIsLost) {
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    core::log::install(path(), {});
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                qWarning("thread %d message %d", t, i);
        });
    for (std::thread& t : threads)
        t.join();
    core::log::uninstall();

    const QStringList lines = linesOf(path());
    ASSERT_EQ(lines.size(), kThreads * kEach);
    for (const QString& line : lines)
        ASSERT_TRUE(kLine.match(line).hasMatch()) << line.toStdString();
}
