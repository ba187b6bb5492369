#include "support/CheckoutSeed.h"
#include "support/DbTest.h"

#include "core/DayWindow.h"
#include "db/procedures/Backup.h"
#include "db/procedures/Checkout.h"

#include <archive.h>
#include <archive_entry.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace db::proc;

namespace {

const QDate kDay(2026, 3, 7);
constexpr int kSales = 20;

// Every row of every table, as text.
QStringList contentOf(db::Db& db) {
    QSqlQuery tables = db.exec(
        db.dialect() == db::Dialect::SQLite
            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")
            : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                             "table_schema = current_schema() ORDER BY 1"));
    QStringList out;
    while (tables.next()) {
        const QString table = tables.value(0).toString().toUpper();
        for (QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM ") + table + " ORDER BY 1");
             q.next();) {
            QStringList row{table};
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The only entry of a zip, opened with the password; empty when it cannot be read.
QByteArray unzipped(const QString& zip, const char* password) {
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (password)
        archive_read_add_passphrase(a, password);
    QByteArray out;
    archive_entry* entry = nullptr;
    if (archive_read_open_filename(a, QFile::encodeName(zip).constData(), 65536) == ARCHIVE_OK &&
        archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        char buffer[65536];
        la_ssize_t n = 0;
        while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0)
            out.append(buffer, n);
        if (n < 0)
            out.clear();
    }
    archive_read_free(a);
    return out;
}

class BackupProcedures : public testsupport::DbTest {
protected:
    void TearDown() override {
        for (const QString& name : extraDatabases_)
            db::Db(info().withDatabase(QStringLiteral("postgres")))
                .exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name +
                      QStringLiteral(" WITH (FORCE)"));
        DbTest::TearDown();
    }
    // A new, empty database of the engine.
    db::ConnectionInfo freshDatabase() {
        const QString name = QStringLiteral("r%1").arg(++made_);
        if (GetParam() == db::Dialect::SQLite) {
            db::ConnectionInfo out = info();
            out.path = dir_.filePath(name + QStringLiteral(".db"));
            return out;
        }
        const QString database = info().database + QLatin1Char('_') + name;
        db::Db(info().withDatabase(QStringLiteral("postgres")))
            .exec(QStringLiteral("CREATE DATABASE ") + database);
        extraDatabases_ << database;
        return info().withDatabase(database);
    }
    QString folder(int n) {
        return dir_.filePath(QStringLiteral("E%1/Velcaris/Base de datos").arg(n));
    }

    QTemporaryDir dir_;

private:
    QStringList extraDatabases_;
    int made_ = 0;
};

VELCARIS_DB_TEST_SUITE(BackupProcedures);

// While another workstation discharges sales one by one, each copy holds every sale wholly
// discharged or wholly pending and every stock agreeing with the discharged lines.
TEST_P(BackupProcedures, CopiesTakenWhileSalesAreDischargedAreConsistent) {
    for (int p = 1; p <= 3; ++p)
        testsupport::seedPresentation(db(), p, QStringLiteral("PRES %1").arg(p), 1000);
    for (int s = 1; s <= kSales; ++s)
        testsupport::seedSale(db(), s, kDay, QStringLiteral("CAJA2-%1").arg(s),
                              {{1, 2, "1"}, {2, 1, "1"}, {3, 3, "1"}});
    concurrently(2, [&](int i, db::Db& connection) {
        for (int n = 0; n < (i == 0 ? 3 : kSales); ++n)
            if (i == 0)
                KZ_BacKupBaseDatosVelcaris(info(), {folder(n)});
            else
                DischargeSale(connection, {n + 1, core::saleDay(kDay), 7, std::nullopt});
    });
    for (int n = 0; n < 3; ++n) {
        const db::ConnectionInfo target = freshDatabase();
        restoreDatabase(target, QDir(folder(n)).filePath(kBackupFile), {});
        db::Db copy(target);
        EXPECT_TRUE(copy.scalar(QStringLiteral("SELECT FacNumero FROM DETAFAC GROUP BY FacNumero "
                                               "HAVING COUNT(DISTINCT Estado) > 1"))
                        .isNull());
        const int sold = db::integer(copy.scalar(
            QStringLiteral("SELECT COUNT(DISTINCT FacNumero) FROM DETAFAC WHERE Estado <> ?"),
            {QStringLiteral("NO DESCARGADO")}));
        for (const auto& [presentation, units] : {std::pair{1, 2}, {2, 1}, {3, 3}})
            EXPECT_EQ(testsupport::stockOf(copy, presentation), 1000 - sold * units)
                << "copy " << n;
    }
}

TEST_P(BackupProcedures, ARestoredCopyEqualsItsSourceAndTheArchiveHoldsItsBytes) {
    testsupport::seedPresentation(db(), 1, QStringLiteral("PARACETAMOL 500MG"), 10);
    testsupport::seedSale(db(), 1, kDay, QStringLiteral("CAJA1-1"), {{1, 2, "1.5"}});
    const BacKupBaseDatosOut out = KZ_BacKupBaseDatosVelcaris(info(), {folder(0)});
    const QString zip = QDir(folder(0)).filePath(kArchiveFile);
    struct Case {
        const char* password;
        const char* openedWith;
        bool opens;
    };
    for (const Case& c : {Case{"", nullptr, true}, Case{"CLAVE-1", "CLAVE-1", true},
                          Case{"CLAVE-1", nullptr, false}, Case{"CLAVE-1", "OTRA", false}}) {
        KZ_Dba_AddRarFile({out.file, zip, QString::fromLatin1(c.password)});
        EXPECT_EQ(unzipped(zip, c.openedWith) == bytesOf(out.file), c.opens) << c.password;
        EXPECT_EQ(QDir(folder(0)).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
    const db::ConnectionInfo target = freshDatabase();
    restoreDatabase(target, zip, QStringLiteral("CLAVE-1"));
    db::Db restored(target);
    EXPECT_EQ(contentOf(restored), contentOf(db()));
    EXPECT_THROW(restoreDatabase(target, out.file, {}), db::Error);  // no longer empty
}

// A copy that cannot be made leaves the previous one whole and no temporary file.
TEST_P(BackupProcedures, AFailedCopyKeepsThePreviousOne) {
    const BacKupBaseDatosOut first = KZ_BacKupBaseDatosVelcaris(info(), {folder(0)});
    const QByteArray before = bytesOf(first.file);
    db::ConnectionInfo gone = info();
    gone.path = dir_.filePath(QStringLiteral("missing/none.db"));
    gone.database = QStringLiteral("no_such_database");
    const std::atomic<bool> stopped{true};
    struct Case {
        const char* name;
        db::ConnectionInfo source;
        const std::atomic<bool>* cancelled;
        QByteArray path;
    };
    for (const Case& c : {Case{"no source", gone, nullptr, qgetenv("PATH")},
                          Case{"stopped", info(), &stopped, qgetenv("PATH")},
                          Case{"no tools", info(), nullptr, "/nonexistent"}}) {
        if (GetParam() == db::Dialect::SQLite && QByteArray(c.name) == "no tools")
            continue;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", c.path);
        EXPECT_THROW(KZ_BacKupBaseDatosVelcaris(c.source, {folder(0), c.cancelled}), db::Error)
            << c.name;
        qputenv("PATH", path);
        EXPECT_EQ(bytesOf(first.file), before) << c.name;
        EXPECT_EQ(QDir(folder(0)).entryList(QDir::Files | QDir::Hidden), QStringList{kBackupFile})
            << c.name;
    }
}

}  // namespace

// The PostgreSQL tools get the server, user and database as arguments and the password only in
// their environment.
TEST(BackupTools, ThePasswordIsInNoArgument) {
    for (const char* url : {"postgresql://velcaris:S3cr3t%40x@db.local:5433/tienda",
                            "postgresql://postgres:S3cr3t%40x@/tienda?host=/run/pg"}) {
        const auto info = db::ConnectionInfo::parse(QString::fromLatin1(url));
        ASSERT_TRUE(info);
        for (const QString& argument : pgArguments(*info))
            EXPECT_FALSE(argument.contains(QStringLiteral("S3cr3t"))) << url;
        EXPECT_TRUE(pgArguments(*info).contains(QStringLiteral("tienda")));
        EXPECT_EQ(pgEnvironment(*info).value(QStringLiteral("PGPASSWORD")),
                  QStringLiteral("S3cr3t@x"));
    }
}
