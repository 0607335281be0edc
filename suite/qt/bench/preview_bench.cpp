// The animation preview's engine without a window, for scripts/bench-render:
// the scenes given are copied into the preview folder as a program's writer
// would write them and rendered at the size given; prints the seconds to the
// first frame rendered and to the last, "FIRST ALL".
//
//   preview_bench WIDTHxHEIGHT LIBRARY_FOLDER SCENE...

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSize>

#include <cstdio>

#include "suite/qt/preview_engine.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  const QStringList size = arguments.value(1).split(QLatin1Char('x'));
  if (arguments.size() < 4 || size.size() != 2) {
    std::fprintf(stderr, "usage: preview_bench WIDTHxHEIGHT LIBRARY_FOLDER SCENE...\n");
    return 2;
  }
  const QStringList scenes = arguments.mid(3);
  const suite::qt::WriteSeries write = [&](const QString& folder, QString* problem) {
    suite::qt::PreviewSeries series;
    series.libraryFolder = arguments[2];
    for (const QString& scene : scenes) {
      const QString copy = QDir(folder).filePath(QFileInfo(scene).fileName());
      if (!QFile::copy(scene, copy)) {
        *problem = QStringLiteral("cannot copy ") + scene;
        return std::optional<suite::qt::PreviewSeries>();
      }
      series.frames.push_back({copy});
    }
    return std::optional<suite::qt::PreviewSeries>(series);
  };
  suite::qt::PreviewEngine engine(QStringLiteral("preview_bench"));
  QElapsedTimer clock;
  double first = -1;
  QObject::connect(&engine, &suite::qt::PreviewEngine::FrameDone, [&](int index) {
    if (index == 0) first = clock.nsecsElapsed() / 1e9;
  });
  QObject::connect(&engine, &suite::qt::PreviewEngine::Finished, [&] {
    std::printf("%.3f %.3f %d\n", first, clock.nsecsElapsed() / 1e9, engine.FailedCount());
    application.quit();
  });
  QObject::connect(&engine, &suite::qt::PreviewEngine::Problem, [&](const QString& text) {
    std::fprintf(stderr, "preview_bench: %s\n", qPrintable(text));
    application.exit(1);
  });
  clock.start();
  QMetaObject::invokeMethod(
      &engine, [&] { engine.Start(write, QSize(size[0].toInt(), size[1].toInt())); }, Qt::QueuedConnection);
  return application.exec();
}
