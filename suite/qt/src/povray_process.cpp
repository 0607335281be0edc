#include "suite/qt/povray_process.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace suite::qt {

QString FindRenderer() { return QStandardPaths::findExecutable(QStringLiteral("povray")); }

QStringList RenderArguments(const QString& scene, const QString& picture, std::optional<QSize> size,
                            const QString& libraryFolder) {
  QStringList arguments{QStringLiteral("+I") + scene, QStringLiteral("+O") + picture, QStringLiteral("+FN")};
  if (size) {
    arguments << QStringLiteral("+W%1").arg(size->width()) << QStringLiteral("+H%1").arg(size->height())
              << QStringLiteral("-A");
  }
  arguments << QStringLiteral("-D") << QStringLiteral("-P");
  if (!libraryFolder.isEmpty()) arguments << QStringLiteral("+L") + libraryFolder;
  return arguments;
}

namespace {

// FirstErrorLine's rule; with `placed`, an error line that continues a line
// ending in "line N:" is joined to that line.
QString ErrorLine(const QByteArray& messages, int exitStatus, bool placed) {
  static const QRegularExpression kPlace(QStringLiteral("^File '.*' line \\d+:$"));
  const QStringList lines = QString::fromLocal8Bit(messages).split(QLatin1Char('\n'));
  QString lastLine;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i].trimmed();
    if (line.isEmpty()) continue;
    if (line.contains(QLatin1String("Error")) || line.contains(QLatin1String("error"))) {
      if (placed && i > 0 && lines[i].startsWith(QLatin1Char(' ')) && kPlace.match(lines[i - 1].trimmed()).hasMatch()) {
        line = lines[i - 1].trimmed() + QLatin1Char(' ') + line;
      }
      // POV-Ray wraps a long message; its continuation lines start blank.
      while (i + 1 < lines.size() && lines[i + 1].startsWith(QLatin1Char(' ')) && !lines[i + 1].trimmed().isEmpty()) {
        line += QLatin1Char(' ') + lines[++i].trimmed();
      }
      return line;
    }
    lastLine = line;
  }
  if (!lastLine.isEmpty()) return lastLine;
  return QStringLiteral("povray ended with status %1").arg(exitStatus);
}

}  // namespace

QString FirstErrorLine(const QByteArray& messages, int exitStatus) { return ErrorLine(messages, exitStatus, false); }

QString PlacedErrorLine(const QByteArray& messages, int exitStatus) { return ErrorLine(messages, exitStatus, true); }

QString RenderErrorText(const QString& scene, const QString& line) {
  return QStringLiteral("POV-Ray could not render %1:\n%2").arg(scene, line);
}

}  // namespace suite::qt
