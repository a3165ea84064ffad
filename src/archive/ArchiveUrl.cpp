#include "archive/ArchiveUrl.h"

#include <QDir>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Every parse failure shows this one message, which quotes the text and gives both accepted forms.
QString invalid(const QString& text) {
  return QStringLiteral(
             "неверный адрес архива «%1»: ожидается sqlite:ФАЙЛ или postgresql://[ПОЛЬЗОВАТЕЛЬ@]СЕРВЕР[:ПОРТ]/БАЗА")
      .arg(text);
}

}  // namespace

std::optional<ArchiveUrl> ArchiveUrl::parse(const QString& text, QString* problem) {
  const auto fail = [&](const QString& why) -> std::optional<ArchiveUrl> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  ArchiveUrl url;
  if (text.startsWith(QLatin1String("sqlite:"))) {
    // Drops the 7 characters of "sqlite:".
    QString path = text.mid(7);
    // sqlite:///abs/path and sqlite://localhost/... are the URL forms of an absolute path.
    if (path.startsWith(QLatin1String("///")))
      path = path.mid(2);
    else if (path.startsWith(QLatin1String("//")))
      return fail(invalid(text));
    if (path.isEmpty()) return fail(invalid(text));
    url.kind = Kind::Sqlite;
    // Example: "sqlite:~/x/../a.sqlite" becomes the home folder followed by "/a.sqlite" once
    // cleanPath removes the "x/..".
    url.path = QDir::cleanPath(path.startsWith(QLatin1String("~/")) ? QDir::homePath() + path.mid(1) : path);
    return url;
  }
  if (!text.startsWith(QLatin1String("postgresql://")) && !text.startsWith(QLatin1String("postgres://")))
    return fail(invalid(text));
  // StrictMode makes QUrl refuse malformed input instead of guessing what was meant.
  const QUrl parsed(text, QUrl::StrictMode);
  if (!parsed.isValid()) return fail(invalid(text));
  url.kind = Kind::Postgresql;
  url.host = parsed.host();
  url.port = parsed.port(-1);
  url.user = parsed.userName();
  url.password = parsed.password();
  url.database = parsed.path().mid(1);
  const QUrlQuery query(parsed);
  if (query.hasQueryItem(QStringLiteral("host")))
    url.host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
  if (query.hasQueryItem(QStringLiteral("user")))
    url.user = query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded);
  // Only a port given as a query item is range-checked here; it must be a whole number from 1 to
  // 65535.
  if (query.hasQueryItem(QStringLiteral("port"))) {
    bool ok = false;
    url.port = query.queryItemValue(QStringLiteral("port")).toInt(&ok);
    if (!ok || url.port <= 0 || url.port > 65535) return fail(invalid(text));
  }
  if (url.database.isEmpty() || url.database.contains(QLatin1Char('/'))) return fail(invalid(text));
  return url;
}

// A relative XDG_DATA_HOME is ignored, so the default file always lies under an absolute folder.
QString ArchiveUrl::defaultSqlitePath() {
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
  return base + QStringLiteral("/tundrabase/archive.sqlite");
}

// The environment variable wins over the configured text even when that text is set.
QString ArchiveUrl::defaultText(const QString& configured) {
  QString fromEnvironment = qEnvironmentVariable("TUNDRABASE_ARCHIVE");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  if (!configured.trimmed().isEmpty()) return configured.trimmed();
  return QStringLiteral("sqlite:") + defaultSqlitePath();
}

QString ArchiveUrl::display() const {
  if (kind == Kind::Sqlite) return QStringLiteral("sqlite:") + path;
  QString out = QStringLiteral("postgresql://");
  const bool socket = host.startsWith(QLatin1Char('/'));
  if (!user.isEmpty() && !socket) out += user + QLatin1Char('@');
  if (!socket) out += host;
  if (port > 0 && !socket) out += QLatin1Char(':') + QString::number(port);
  out += QLatin1Char('/') + database;
  if (socket) {
    out += QStringLiteral("?host=") + host;
    if (!user.isEmpty()) out += QStringLiteral("&user=") + user;
  }
  return out;
}
