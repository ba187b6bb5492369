#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace db {

enum class Dialect { SQLite, PostgreSQL };

// Where the database lives, parsed from a URL:
//   sqlite:///absolute/path.db      sqlite::memory:
//   postgresql://user:password@host:port/dbname[?host=/socket/dir]
struct ConnectionInfo {
    Dialect dialect = Dialect::SQLite;
    QString path;  // SQLite file, or ":memory:"
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;

    static std::optional<ConnectionInfo> parse(const QString& url);
    // The URL with the password masked: safe for messages and logs.
    QString display() const;
    // The password of a URL in the forms a message could show it (as given and percent-encoded),
    // for the log to mask; none without a password.
    static QStringList secretsOf(const QString& url);
    // The same server with another database name (PostgreSQL).
    ConnectionInfo withDatabase(const QString& name) const;
};

}  // namespace db
