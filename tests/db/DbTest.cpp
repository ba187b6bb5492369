#include "support/DbTest.h"

#include "db/Migrations.h"

#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <limits>
#include <optional>

using core::Money;
using db::Db;

namespace {

class DbLayer : public testsupport::DbTest {
protected:
    void SetUp() override {
        testsupport::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec(
            QStringLiteral(
                "CREATE TABLE probe (k INTEGER PRIMARY KEY, t VARCHAR(60), m BIGINT, d %1, b %2)")
                .arg(GetParam() == db::Dialect::SQLite ? "TEXT" : "TIMESTAMP(0)",
                     GetParam() == db::Dialect::SQLite ? "BLOB" : "BYTEA"));
    }
};

TEST_P(DbLayer, BindingRoundTripsTextsMoneyDatesBlobsAndNulls) {
    const QStringList texts = {QStringLiteral("O'HIGGINS"), QStringLiteral("100% ALGODON"),
                               QStringLiteral("PIÑA ÁCIDA Ñ"), QStringLiteral("a;b -- c"),
                               QStringLiteral("x' OR '1'='1")};
    const QDateTime when(QDate(2026, 3, 7), QTime(14, 10, 3));
    const QByteArray bytes("\x00\x01\xff'\\x", 6);
    for (int i = 0; i < texts.size(); ++i)
        db().exec(
            QStringLiteral("INSERT INTO probe (k, t, m, d, b) VALUES (?, ?, ?, ?, ?)"),
            {i, texts[i], QVariant::fromValue(Money::fromRaw(-123456789012LL + i)), when, bytes});
    db().exec(QStringLiteral("INSERT INTO probe (k, t, m, d, b) VALUES (?, ?, ?, ?, ?)"),
              {99, QVariant(), QVariant(), QVariant(), QVariant()});

    QSqlQuery q = db().exec(QStringLiteral("SELECT k, t, m, d, b FROM probe ORDER BY k"));
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(db::text(q.value(1)), texts[i]);
        EXPECT_EQ(db::money(q.value(2)).raw(), -123456789012LL + i);
        EXPECT_EQ(db::dateTime(q.value(3)), when);
        EXPECT_EQ(db::blob(q.value(4)), bytes);
    }
    ASSERT_TRUE(q.next());
    EXPECT_EQ(db::text(q.value(1)), QString());
    EXPECT_EQ(db::money(q.value(2)).raw(), 0);
    EXPECT_FALSE(db::dateTime(q.value(3)).isValid());
}

TEST_P(DbLayer, CaseInsensitiveLikeAndExactSums) {
    db().exec(QStringLiteral("INSERT INTO probe (k, t, m) VALUES (1, 'AMOXICILINA', ?), "
                             "(2, 'amoxil', ?)"),
              {QVariant::fromValue(Money::fromRaw(1)), QVariant::fromValue(Money::fromRaw(2))});
    EXPECT_EQ(db::integer(db().scalar(
                  QStringLiteral("SELECT COUNT(*) FROM probe WHERE t %1 ?").arg(db().likeCi()),
                  {QStringLiteral("%MOX%")})),
              2);
    EXPECT_EQ(db::money(db().scalar(QStringLiteral("SELECT SUM(m) FROM probe"))).raw(), 3);
}

TEST_P(DbLayer, ErrorsCarryTheServerTextAndRollBack) {
    {
        Db::Transaction tx(db());
        db().exec(QStringLiteral("INSERT INTO probe (k) VALUES (1)"));
        EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO nowhere VALUES (1)")), db::Error);
    }
    EXPECT_EQ(db::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM probe"))), 0);
    try {
        db().exec(QStringLiteral("SELECT * FROM nowhere"));
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_FALSE(e.serverText().isEmpty());
    }
}

TEST_P(DbLayer, JoinedTransactionsCommitTogetherOrNotAtAll) {
    {
        Db::Transaction outer(db());
        {
            Db::Transaction inner(db());
            db().exec(QStringLiteral("INSERT INTO probe (k) VALUES (1)"));
            inner.commit();
        }
        db().exec(QStringLiteral("INSERT INTO probe (k) VALUES (2)"));
        outer.commit();
    }
    EXPECT_EQ(db::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM probe"))), 2);

    Db::Transaction outer(db());
    db().exec(QStringLiteral("INSERT INTO probe (k) VALUES (3)"));
    { Db::Transaction inner(db()); }  // left without commit: spoils the outer one
    EXPECT_THROW(outer.commit(), db::Error);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(db::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM probe"))), 2);
}

// SQLite undoes the failed statement alone; PostgreSQL undoes the whole transaction, whose
// commit must then fail rather than report the first insert as kept.
TEST_P(DbLayer, ACommitAfterAFailedStatementTellsWhatWasKept) {
    Db::Transaction tx(db());
    db().exec(QStringLiteral("INSERT INTO probe (k) VALUES (?)"), {1});
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO probe (k) VALUES (?)"), {1}), db::Error);
    if (GetParam() == db::Dialect::SQLite)
        EXPECT_NO_THROW(tx.commit());
    else
        EXPECT_THROW(tx.commit(), db::Error);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(db::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM probe"))),
              GetParam() == db::Dialect::SQLite ? 1 : 0);
}

TEST_P(DbLayer, NextKeyIsUniqueUnderEightWorkstations) {
    constexpr int kWorkstations = 8;
    constexpr int kEach = 5;
    concurrently(kWorkstations, [](int, Db& c) {
        for (int j = 0; j < kEach; ++j) {
            Db::Transaction tx(c);
            const int key = c.nextKey(QStringLiteral("probe"), QStringLiteral("k"));
            c.exec(QStringLiteral("INSERT INTO probe (k) VALUES (?)"), {key});
            tx.commit();
        }
    });
    QSqlQuery q = db().exec(QStringLiteral("SELECT k FROM probe ORDER BY k"));
    int expected = 1;
    while (q.next())
        EXPECT_EQ(q.value(0).toInt(), expected++);
    EXPECT_EQ(expected, kWorkstations * kEach + 1);
}

// A read-modify-write of one counter: without the lock taken before the read, two
// workstations would read the same value and one increment would be lost. Half of them take the
// locks in a transaction that joins an open one.
TEST_P(DbLayer, LocksTakenWithTheTransactionSerialiseWorkstations) {
    constexpr int kWorkstations = 8;
    constexpr int kEach = 10;
    const QStringList locks{QStringLiteral("probe.counter"), QStringLiteral("probe.other")};
    db().exec(QStringLiteral("INSERT INTO probe (k, m) VALUES (1, 0)"));
    concurrently(kWorkstations, [&](int workstation, Db& c) {
        for (int j = 0; j < kEach; ++j) {
            std::optional<Db::Transaction> outer;
            if (workstation % 2 == 1)
                outer.emplace(c);
            Db::Transaction tx(c, locks);
            const qint64 seen =
                db::money(c.scalar(QStringLiteral("SELECT m FROM probe WHERE k = ?"), {1})).raw();
            QThread::usleep(200);
            c.exec(QStringLiteral("UPDATE probe SET m = ? WHERE k = ?"), {seen + 1, 1});
            tx.commit();
            if (outer)
                outer->commit();
        }
    });
    EXPECT_EQ(db::money(db().scalar(QStringLiteral("SELECT m FROM probe WHERE k = ?"), {1})).raw(),
              kWorkstations * kEach);

    // A new transaction sends its BEGIN and its locks as one message; what joins it asking for
    // a lock it holds sends nothing.
    const quint64 before = db().statementsRun();
    Db::Transaction tx(db(), locks);
    Db::Transaction joined(db(), {locks.back()});
    db().lock(locks);
    joined.commit();
    tx.commit();
    EXPECT_EQ(db().statementsRun() - before, 2u);
    EXPECT_THROW(db().lock(locks), db::Error);  // outside a transaction
}

TEST_P(DbLayer, WritesRunTogetherReportTheRowsEachChanged) {
    db().exec(
        QStringLiteral("INSERT INTO probe (k, t, m) VALUES (1, 'a', 0), (2, 'a', 0), "
                       "(3, 'b', 0)"));
    const std::vector<int> counts = db().execCounts(
        {{QStringLiteral("UPDATE probe SET m = m + ? WHERE t = ?"), {5, QStringLiteral("a")}},
         {QStringLiteral("DELETE FROM probe WHERE k = ?"), {3}},
         {QStringLiteral("UPDATE probe SET t = ? WHERE t = ?"),
          {QStringLiteral("c"), QStringLiteral("z")}}});
    EXPECT_EQ(counts, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(db::money(db().scalar(QStringLiteral("SELECT SUM(m) FROM probe"))).raw(), 10);
    EXPECT_EQ(db::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM probe"))), 2);

    // A failing write leaves nothing of the ones before it once its transaction is undone.
    EXPECT_THROW(
        {
            Db::Transaction tx(db());
            db().execCounts({{QStringLiteral("UPDATE probe SET m = ? WHERE k = ?"), {7, 1}},
                             {QStringLiteral("INSERT INTO probe (k) VALUES (?)"), {2}}});
            tx.commit();
        },
        db::Error);
    EXPECT_EQ(db::money(db().scalar(QStringLiteral("SELECT m FROM probe WHERE k = ?"), {1})).raw(),
              5);
}

TEST_P(DbLayer, AWriteTakesItsRowsFromTheReadBeforeIt) {
    db().exec(QStringLiteral("INSERT INTO probe (k, t, m) VALUES (1, 'a', 4), (2, 'b', 9)"));
    const QString read = QStringLiteral("SELECT k, t, m FROM probe WHERE t = ?");
    const Db::Write copy{
        QStringLiteral("INSERT INTO probe (k, t, m) SELECT R.k + ?, R.t, R.m FROM R WHERE R.m < ?"),
        {10, 5}};
    const quint64 before = db().statementsRun();

    const Db::ReadWrite copied = db().readThenWrite(read, {QStringLiteral("a")}, copy);
    ASSERT_TRUE(copied.row);
    EXPECT_EQ(copied.row->count(), 3);
    EXPECT_EQ(db::integer(copied.row->value(0)), 1);
    EXPECT_EQ(db::text(copied.row->value(1)), QStringLiteral("a"));
    EXPECT_EQ(copied.written, 1);
    EXPECT_EQ(db().statementsRun() - before, GetParam() == db::Dialect::PostgreSQL ? 1u : 2u);

    const Db::ReadWrite refused = db().readThenWrite(read, {QStringLiteral("b")}, copy);
    EXPECT_TRUE(refused.row);
    EXPECT_EQ(refused.written, 0);
    const Db::ReadWrite none = db().readThenWrite(read, {QStringLiteral("z")}, copy);
    EXPECT_FALSE(none.row);
    EXPECT_EQ(none.written, 0);
    EXPECT_EQ(db::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM probe"))), 3);
    EXPECT_EQ(db::integer(db().scalar(QStringLiteral("SELECT m FROM probe WHERE k = 11"))), 4);
}

TEST_P(DbLayer, MigratingTwiceIsANoOpAndANewerDatabaseIsRefused) {
    const int version = db::schemaVersion(db());
    EXPECT_EQ(version, db::latestSchemaVersion(GetParam()));
    EXPECT_GT(version, 0);
    const QString applied = QStringLiteral("SELECT COUNT(*) FROM schema_version");
    const int before = db::integer(db().scalar(applied));
    db::migrate(db());
    EXPECT_EQ(db::integer(db().scalar(applied)), before);
    db().exec(QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (?, 'x')"),
              {version + 1});
    try {
        db::migrate(db());
        FAIL() << "a newer schema must be refused";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.serverText().contains(QStringLiteral("mas nueva")));
    }
}

// Statements kept per connection.

TEST_P(DbLayer, RunningTheSameSqlAgainPreparesNothingNew) {
    const QString insert = QStringLiteral("INSERT INTO probe (k, t) VALUES (?, ?)");
    const quint64 before = db().statementsPrepared();
    for (int k = 1; k <= 3; ++k)
        db().exec(insert, {k, QStringLiteral("x")});
    EXPECT_EQ(db().statementsPrepared(), before + 1);
    EXPECT_EQ(db::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM probe WHERE t = ?"),
                                      {QStringLiteral("x")})),
              3);
    EXPECT_EQ(db().statementsPrepared(), before + 2);
}

TEST_P(DbLayer, AResultStillReadKeepsItsRowWhenTheSameSqlRunsAgain) {
    for (int k = 1; k <= 3; ++k)
        db().exec(QStringLiteral("INSERT INTO probe (k, t) VALUES (?, ?)"),
                  {k, QStringLiteral("row %1").arg(k)});
    const QString sql = QStringLiteral("SELECT t FROM probe WHERE k = ?");
    db().scalar(sql, {1});
    const quint64 kept = db().statementsPrepared();

    QSqlQuery outer = db().exec(sql, {1});
    ASSERT_TRUE(outer.next());
    QSqlQuery inner = db().exec(sql, {2});  // nested: a statement of its own
    ASSERT_TRUE(inner.next());
    EXPECT_EQ(db::text(inner.value(0)), QStringLiteral("row 2"));
    EXPECT_EQ(db::text(outer.value(0)), QStringLiteral("row 1"));
    EXPECT_EQ(db().statementsPrepared(), kept + 1);
    for (int i = 0; i < 100; ++i)  // enough other statements to push it out of the cache
        db().scalar(QStringLiteral("SELECT t AS t%1 FROM probe WHERE k = ?").arg(i), {1});
    EXPECT_EQ(db::text(outer.value(0)), QStringLiteral("row 1"));

    outer.finish();  // lets its statement go
    const quint64 prepared = db().statementsPrepared();
    EXPECT_EQ(db::text(db().scalar(sql, {3})), QStringLiteral("row 3"));
    EXPECT_EQ(db::text(db().scalar(sql, {3})), QStringLiteral("row 3"));
    EXPECT_EQ(db::text(inner.value(0)), QStringLiteral("row 2"));
    EXPECT_EQ(db().statementsPrepared(), prepared + 1);
}

TEST_P(DbLayer, AStatementThatFailedIsNotRunAgainBroken) {
    const QString insert = QStringLiteral("INSERT INTO probe (k) VALUES (?)");
    db().exec(insert, {1});
    EXPECT_THROW(db().exec(insert, {1}), db::Error);  // the key is taken
    db().exec(insert, {2});
    const quint64 prepared = db().statementsPrepared();
    db().exec(insert, {3});  // on the statement prepared after the failure
    EXPECT_EQ(db().statementsPrepared(), prepared);

    // Failing while its rows are read: abs() of the lowest 64-bit integer overflows.
    db().exec(QStringLiteral("UPDATE probe SET m = ? WHERE k = ?"), {5, 1});
    db().exec(QStringLiteral("UPDATE probe SET m = ? WHERE k = ?"),
              {std::numeric_limits<qlonglong>::min(), 2});
    const QString read = QStringLiteral("SELECT abs(m) FROM probe WHERE k <= ? ORDER BY k");
    try {
        QSqlQuery q = db().exec(read, {2});
        while (q.next()) {
        }
        EXPECT_TRUE(q.lastError().isValid());
    } catch (const db::Error&) {  // or already while it runs
    }
    EXPECT_EQ(db::integer(db().scalar(read, {1})), 5);

    // Another workstation makes the table anew with another type of column: PostgreSQL's kept
    // plan no longer fits, so the statement may fail once, and is then prepared again.
    const QString column = QStringLiteral("SELECT m FROM probe WHERE k = ?");
    EXPECT_EQ(db::integer(db().scalar(column, {1})), 5);
    connectAnother()->execScript(QStringLiteral(
        "DROP TABLE probe;\nCREATE TABLE probe (k INTEGER PRIMARY KEY, m VARCHAR(9));\n"
        "INSERT INTO probe (k, m) VALUES (1, 'cinco');\n"));
    try {
        db().scalar(column, {1});
    } catch (const db::Error&) {
    }
    EXPECT_EQ(db::text(db().scalar(column, {1})), QStringLiteral("cinco"));
}

TEST_P(DbLayer, KeptStatementsGoWithTheConnectionAndTheSchema) {
    const QString read = QStringLiteral("SELECT t FROM probe WHERE k = ?");
    db().exec(QStringLiteral("INSERT INTO probe (k, t) VALUES (?, ?)"), {1, QStringLiteral("a")});
    EXPECT_EQ(db::text(db().scalar(read, {1})), QStringLiteral("a"));

    db().reopen();
    EXPECT_EQ(db::text(db().scalar(read, {1})), QStringLiteral("a"));
    // The connection's settings come back with it.
    if (GetParam() == db::Dialect::SQLite)
        EXPECT_EQ(db::integer(db().scalar(QStringLiteral("PRAGMA synchronous"))), 2);
    else
        EXPECT_EQ(db::text(db().scalar(QStringLiteral("SHOW plan_cache_mode"))),
                  QStringLiteral("force_generic_plan"));
    Db::Transaction tx(db());
    EXPECT_THROW(db().reopen(), db::Error);
    tx.commit();

    // A change of the table through this connection leaves no statement prepared for the old
    // table (SQLite would prepare it again by itself, into a row of the old columns; PostgreSQL
    // would refuse its kept plan).
    const QString all = QStringLiteral("SELECT * FROM probe WHERE k = ?");
    EXPECT_EQ(db().exec(all, {1}).record().count(), 5);
    db().exec(QStringLiteral("ALTER TABLE probe ADD COLUMN extra INTEGER"));
    EXPECT_EQ(db().exec(all, {1}).record().count(), 6);
    db().execScript(QStringLiteral("ALTER TABLE probe ADD COLUMN more INTEGER;\n"));
    EXPECT_EQ(db().exec(all, {1}).record().count(), 7);
}

// A statement kept after its reader is done must not hold SQLite's reader on the snapshot it
// read: the connection would not see what other workstations committed since.
TEST_P(DbLayer, AKeptStatementHoldsNoSnapshot) {
    db().exec(QStringLiteral("INSERT INTO probe (k, t) VALUES (?, ?)"), {1, QStringLiteral("a")});
    EXPECT_EQ(db::text(db().scalar(QStringLiteral("SELECT t FROM probe WHERE k = ?"), {1})),
              QStringLiteral("a"));
    connectAnother()->exec(QStringLiteral("UPDATE probe SET t = ? WHERE k = ?"),
                           {QStringLiteral("b"), 1});
    EXPECT_EQ(db::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM probe WHERE t = ?"),
                                      {QStringLiteral("b")})),
              1);
}

TEST(ConnectionInfo, ParsesTheUrlsAndNeverShowsThePassword) {
    auto pg = db::ConnectionInfo::parse(
        QStringLiteral("postgresql://caja:s3cr%40t@db.local:6543/velcaris"));
    ASSERT_TRUE(pg);
    EXPECT_EQ(pg->dialect, db::Dialect::PostgreSQL);
    EXPECT_EQ(pg->user, QStringLiteral("caja"));
    EXPECT_EQ(pg->password, QStringLiteral("s3cr@t"));
    EXPECT_EQ(pg->host, QStringLiteral("db.local"));
    EXPECT_EQ(pg->port, 6543);
    EXPECT_EQ(pg->database, QStringLiteral("velcaris"));
    EXPECT_FALSE(pg->display().contains(QStringLiteral("s3cr")));

    auto socket = db::ConnectionInfo::parse(
        QStringLiteral("postgresql://postgres@/velcaris?host=/tmp/pg%20dir"));
    ASSERT_TRUE(socket);
    EXPECT_EQ(socket->host, QStringLiteral("/tmp/pg dir"));
    EXPECT_EQ(socket->display(),
              QStringLiteral("postgresql://postgres@/velcaris?host=/tmp/pg dir"));
    EXPECT_EQ(pg->display(), QStringLiteral("postgresql://caja:****@db.local:6543/velcaris"));

    // A socket's port comes in the query, and the display names it.
    auto socketPort = db::ConnectionInfo::parse(
        QStringLiteral("postgresql://caja:clave@/velcaris?host=/run/pg&port=5499"));
    ASSERT_TRUE(socketPort);
    EXPECT_EQ(socketPort->port, 5499);
    EXPECT_EQ(socketPort->display(),
              QStringLiteral("postgresql://caja:****@/velcaris?host=/run/pg&port=5499"));
    EXPECT_FALSE(db::ConnectionInfo::parse(QStringLiteral("postgresql://x@/db?host=/d&port=ab")));

    auto file = db::ConnectionInfo::parse(QStringLiteral("sqlite:///var/lib/velcaris.db"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path, QStringLiteral("/var/lib/velcaris.db"));
    EXPECT_TRUE(db::ConnectionInfo::parse(QStringLiteral("sqlite::memory:")));
    EXPECT_FALSE(db::ConnectionInfo::parse(QStringLiteral("sqlite://relative.db")));
    EXPECT_FALSE(db::ConnectionInfo::parse(QStringLiteral("mysql://x@y/z")));
    EXPECT_FALSE(db::ConnectionInfo::parse(QStringLiteral("")));
}

TEST(StoredValues, DateTimesReadTheStoredTextAndIsoAndNothingElse) {
    const QDateTime when(QDate(2026, 3, 7), QTime(14, 10, 3));
    EXPECT_EQ(db::dateTime(QStringLiteral("2026-03-07 14:10:03")), when);
    EXPECT_EQ(db::dateTime(QStringLiteral("2026-03-07T14:10:03")), when);
    EXPECT_EQ(db::dateTime(QStringLiteral("2026-03-07 14:10:03.250")), when.addMSecs(250));
    EXPECT_EQ(db::dateTime(QVariant(when)), when);
    EXPECT_EQ(db::dateTime(QStringLiteral("0999-12-31 23:59:59")),
              QDateTime(QDate(999, 12, 31), QTime(23, 59, 59)));
    for (const char* bad : {"2026-02-30 10:00:00", "2026-03-07 14:60:00", "abcd-03-07 14:10:03",
                            "2026-0a-07 14:10:03", "2026-03-07 14:10:0x", "", "SIN FECHA"})
        EXPECT_FALSE(db::dateTime(QString::fromLatin1(bad)).isValid()) << bad;
    EXPECT_FALSE(db::dateTime(QVariant()).isValid());
}

VELCARIS_DB_TEST_SUITE(DbLayer);

}  // namespace
