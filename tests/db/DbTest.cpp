#include "support/DbTest.h"

#include "db/Migrations.h"

#include <QSet>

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

TEST_P(DbLayer, MigratingTwiceIsANoOpAndANewerDatabaseIsRefused) {
    const int version = db::schemaVersion(db());
    EXPECT_EQ(version, db::latestSchemaVersion(GetParam()));
    EXPECT_GT(version, 0);
    db::migrate(db());
    EXPECT_EQ(db::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM schema_version"))),
              version);
    db().exec(QStringLiteral("INSERT INTO schema_version (version, applied) VALUES (?, 'x')"),
              {version + 1});
    try {
        db::migrate(db());
        FAIL() << "a newer schema must be refused";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.serverText().contains(QStringLiteral("mas nueva")));
    }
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

    auto file = db::ConnectionInfo::parse(QStringLiteral("sqlite:///var/lib/velcaris.db"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path, QStringLiteral("/var/lib/velcaris.db"));
    EXPECT_TRUE(db::ConnectionInfo::parse(QStringLiteral("sqlite::memory:")));
    EXPECT_FALSE(db::ConnectionInfo::parse(QStringLiteral("sqlite://relative.db")));
    EXPECT_FALSE(db::ConnectionInfo::parse(QStringLiteral("mysql://x@y/z")));
    EXPECT_FALSE(db::ConnectionInfo::parse(QStringLiteral("")));
}

VELCARIS_DB_TEST_SUITE(DbLayer);

}  // namespace
