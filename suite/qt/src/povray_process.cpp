#include "suite/qt/povray_process.h"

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

// POV-Ray's messages, each whole again as POV-Ray wrote it before wrapping
// it at 80 columns. POV-Ray wraps at a blank and starts the next line with
// it; a word longer than the line (a long file name) it cuts where the line
// ends, without a blank. The one such word in an error is the file name of
// "File 'NAME' line N:", so a line starting "File '" continues, blank or
// not, until its name's quote closes.
QStringList WholeMessages(const QByteArray& messages) {
  const QStringList lines = QString::fromLocal8Bit(messages).split(QLatin1Char('\n'));
  QStringList whole;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString message = lines[i].trimmed();
    if (message.isEmpty()) continue;
    const auto unclosedName = [&] {
      return message.startsWith(QLatin1String("File '")) && message.indexOf(QLatin1Char('\''), 6) < 0;
    };
    while (i + 1 < lines.size() && !lines[i + 1].trimmed().isEmpty()) {
      if (unclosedName()) {
        message += lines[++i].trimmed();
      } else if (lines[i + 1].startsWith(QLatin1Char(' '))) {
        message += QLatin1Char(' ') + lines[++i].trimmed();
      } else {
        break;
      }
    }
    whole << message;
  }
  return whole;
}

bool NamesAnError(const QString& line) {
  return line.contains(QLatin1String("Error")) || line.contains(QLatin1String("error"));
}

}  // namespace

QString FirstErrorLine(const QByteArray& messages, int exitStatus) {
  const QStringList lines = QString::fromLocal8Bit(messages).split(QLatin1Char('\n'));
  QString lastLine;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i].trimmed();
    if (line.isEmpty()) continue;
    if (NamesAnError(line)) {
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

QString PlacedErrorLine(const QByteArray& messages, int exitStatus) {
  const QStringList whole = WholeMessages(messages);
  for (const QString& message : whole) {
    if (NamesAnError(message)) return message;
  }
  if (!whole.isEmpty()) return whole.back();
  return QStringLiteral("povray ended with status %1").arg(exitStatus);
}

QString RenderErrorText(const QString& scene, const QString& line) {
  return QStringLiteral("POV-Ray could not render %1:\n%2").arg(scene, line);
}

}  // namespace suite::qt
