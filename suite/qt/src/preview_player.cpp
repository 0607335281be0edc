/*
 * Shows a preview series in a window of its own, plays it by the clock and saves it as a movie
 * through reeljoin. Start has the engine write and render the series, and the engine reports back
 * through FrameDone and Problem. The engine holds the frames; the window adds mainly shown_, the
 * index of the frame on view, and Refresh rebuilds the display from both. The slider, the keys and
 * the playing timer all change the frame through Show, and moving by hand pauses playback first.
 */
#include "suite/qt/preview_player.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "suite/app/program_command.h"
#include "suite/qt/povray_process.h"
#include "suite/qt/preview_engine.h"

namespace suite::qt {

// The slider of the frames, with a red mark under each failed frame.
class PreviewSlider : public QSlider {
 public:
  explicit PreviewSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}
  // The list is indexed like the slider's values, so entry i marks the position of value i. An
  // empty list removes the marks.
  void SetFailed(QList<bool> failed) {
    failed_ = std::move(failed);
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QSlider::paintEvent(event);
    if (!failed_.contains(true)) return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's centre travels only this far, starting half a handle inside the groove. With a
    // groove of 210, a handle of 10 and values 0 to 100, the span is 200 and frame 50 is marked 5
    // + 100 pixels from the groove's left, just where the handle's centre stands for it.
    const int span = groove.width() - handle.width();
    QPainter painter(this);
    for (qsizetype i = 0; i < failed_.size(); ++i) {
      if (!failed_[i]) continue;
      const int x = groove.x() + handle.width() / 2 +
                    QStyle::sliderPositionFromValue(minimum(), maximum(), static_cast<int>(i), span);
      painter.fillRect(QRect(x - 1, height() - 4, 3, 4), QColor(0xd0, 0x00, 0x00));
    }
  }

 private:
  QList<bool> failed_;
};

namespace {

// How often the playing clock is looked at: well inside a frame of 60
// frames a second, so a frame is shown within a few milliseconds of its time.
constexpr int kTickMs = 5;

}  // namespace

// The size box is filled in this order and ChosenSize looks its index up here, so the order is
// shared. The first entry is the one chosen at the beginning and the fallback when nothing is
// selected.
QList<QSize> PreviewPlayer::Sizes() { return {QSize(160, 120), QSize(320, 240), QSize(640, 480)}; }

bool PreviewPlayer::RendererFound() { return !FindRenderer().isEmpty(); }

PreviewPlayer::PreviewPlayer(const QString& title, WriteSeries write, QWidget* parent)
    : QWidget(parent, Qt::Window), title_(title), write_(std::move(write)) {
  setWindowTitle(title_);
  setObjectName(QStringLiteral("previewPlayer"));
  // The program's file name becomes the beginning of the temporary folder's name.
  engine_ = new PreviewEngine(QFileInfo(QCoreApplication::applicationFilePath()).fileName(), this);
  connect(engine_, &PreviewEngine::FrameDone, this, &PreviewPlayer::OnFrameDone);
  connect(engine_, &PreviewEngine::Problem, this, &PreviewPlayer::OnProblem);

  auto* layout = new QVBoxLayout(this);
  // The window grows with what it must show (a wrapped error line, a larger
  // size), never squeezing the picture.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("picture"));
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setWordWrap(true);
  layout->addWidget(picture_, 0, Qt::AlignHCenter);

  slider_ = new PreviewSlider(this);
  slider_->setObjectName(QStringLiteral("frameSlider"));
  slider_->setFocusPolicy(Qt::NoFocus);  // the arrow keys are the window's
  // Refresh moves the slider with its signals blocked, so a value arriving here comes from the
  // user's hand, and playback gives way to it.
  connect(slider_, &QSlider::valueChanged, this, [this](int value) {
    if (value != shown_) {
      SetPlaying(false);
      Show(value);
    }
  });
  layout->addWidget(slider_);

  frameLabel_ = new QLabel(this);
  frameLabel_->setObjectName(QStringLiteral("frameLabel"));
  layout->addWidget(frameLabel_);
  noteLabel_ = new QLabel(this);
  noteLabel_->setObjectName(QStringLiteral("noteLabel"));
  noteLabel_->setWordWrap(true);
  noteLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(noteLabel_);
  progressLabel_ = new QLabel(this);
  progressLabel_->setObjectName(QStringLiteral("progressLabel"));
  layout->addWidget(progressLabel_);

  offer_ = new QWidget(this);
  offer_->setObjectName(QStringLiteral("offer"));
  auto* offerLayout = new QHBoxLayout(offer_);
  offerLayout->setContentsMargins(0, 0, 0, 0);
  offerLayout->addWidget(new QLabel(QStringLiteral("The series has changed."), offer_));
  againButton_ = new QPushButton(QStringLiteral("&Render Again"), offer_);
  againButton_->setObjectName(QStringLiteral("renderAgain"));
  connect(againButton_, &QPushButton::clicked, this, &PreviewPlayer::Start);
  offerLayout->addWidget(againButton_);
  offerLayout->addStretch();
  offer_->hide();
  layout->addWidget(offer_);

  auto* buttons = new QHBoxLayout;
  playButton_ = new QPushButton(QStringLiteral("&Play"), this);
  playButton_->setObjectName(QStringLiteral("play"));
  connect(playButton_, &QPushButton::clicked, this, [this] { SetPlaying(!playing_); });
  buttons->addWidget(playButton_);
  auto* sizeLabel = new QLabel(QStringLiteral("Si&ze:"), this);
  sizeBox_ = new QComboBox(this);
  sizeBox_->setObjectName(QStringLiteral("size"));
  for (const QSize& size : Sizes()) sizeBox_->addItem(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
  sizeLabel->setBuddy(sizeBox_);
  // Unlike currentIndexChanged, activated comes only from the user, and also when the same entry
  // is picked again. OnSizeChosen decides whether that calls for a new run.
  connect(sizeBox_, &QComboBox::activated, this, &PreviewPlayer::OnSizeChosen);
  buttons->addWidget(sizeLabel);
  buttons->addWidget(sizeBox_);
  buttons->addStretch();
  saveButton_ = new QPushButton(QStringLiteral("Save &Movie\u2026"), this);
  saveButton_->setObjectName(QStringLiteral("saveMovie"));
  connect(saveButton_, &QPushButton::clicked, this, &PreviewPlayer::OnSaveMovie);
  buttons->addWidget(saveButton_);
  auto* closeButton = new QPushButton(QStringLiteral("&Close"), this);
  closeButton->setObjectName(QStringLiteral("close"));
  connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
  buttons->addWidget(closeButton);
  layout->addLayout(buttons);
  // The buttons keep no focus: Space and the arrow keys are always the
  // player's (a focused button would take Space as its click).
  for (QWidget* control : {static_cast<QWidget*>(playButton_), static_cast<QWidget*>(saveButton_),
                           static_cast<QWidget*>(closeButton), static_cast<QWidget*>(againButton_)}) {
    control->setFocusPolicy(Qt::NoFocus);
  }
  sizeBox_->setFocusPolicy(Qt::NoFocus);

  // The window context lets these keys work wherever the focus is inside the window.
  const auto shortcut = [this](QKeySequence key, auto slot) {
    auto* s = new QShortcut(key, this);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, slot);
  };
  shortcut(QKeySequence(Qt::Key_Space), [this] { SetPlaying(!playing_); });
  shortcut(QKeySequence(Qt::Key_Left), [this] { Step(-1); });
  shortcut(QKeySequence(Qt::Key_Right), [this] { Step(1); });
  shortcut(QKeySequence(Qt::Key_Home), [this] { Step(-shown_); });
  // Without frames this computes a negative step, but Step returns before using it.
  shortcut(QKeySequence(Qt::Key_End), [this] { Step(static_cast<int>(engine_->Frames().size()) - 1 - shown_); });
  shortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });

  timer_ = new QTimer(this);
  timer_->setInterval(kTickMs);
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, &PreviewPlayer::OnTick);
  // Comes last because Refresh touches nearly all the widgets made above. With no frames yet it
  // leaves the controls for playing and saving disabled.
  Refresh();
}

PreviewPlayer::~PreviewPlayer() = default;  // the engine, a child, stops its run

QSize PreviewPlayer::ChosenSize() const { return Sizes().value(sizeBox_->currentIndex(), Sizes().front()); }

// Used for the first run and for each rendering again. The window is shown before the engine
// starts, so that a problem found there, such as a missing POV-Ray, has a place to appear. shown_
// goes back to 0 because the new series may be shorter than the old one.
void PreviewPlayer::Start() {
  SetPlaying(false);
  offer_->hide();
  problem_.clear();
  shown_ = 0;
  picture_->setFixedSize(ChosenSize());
  // Only a hidden window is placed; one already open stays where the user put it.
  if (isHidden()) {
    // Beside the main window where the screen has room (its fields stay in
    // view for the next change), else over its middle; inside the screen
    // either way, where a window manager might put it partly off it.
    if (QWidget* main = parentWidget()) {
      // The window has no final size before it is first shown, and the placement below needs its
      // width and height.
      adjustSize();
      const QRect screen = main->screen()->availableGeometry();
      const QRect beside = main->window()->frameGeometry();
      constexpr int kGap = 8;
      QRect place(QPoint(), size());
      place.moveCenter(beside.center());
      // With the main window's right edge at 1199, a width of 400 and a screen ending at 1919,
      // 1199 + 8 + 400 = 1607 fits, and the player's left edge goes to 1207. Otherwise the left
      // side is tried, and failing that the centred place stays.
      if (beside.right() + kGap + width() <= screen.right()) {
        place.moveLeft(beside.right() + kGap);
      } else if (beside.left() - kGap - width() >= screen.left()) {
        place.moveRight(beside.left() - kGap);
      }
      // The inner max keeps the upper bound from falling below the lower one when the window is
      // larger than the screen, which std::clamp does not allow; the window then starts at the
      // screen's left edge.
      place.moveLeft(std::clamp(place.left(), screen.left(), std::max(screen.left(), screen.right() - width())));
      place.moveTop(std::clamp(place.top(), screen.top(), std::max(screen.top(), screen.bottom() - height() - 32)));
      move(place.topLeft());
    }
    show();
  }
  raise();
  activateWindow();
  engine_->Start(write_, ChosenSize());
  Refresh();
}

// A hidden player needs no offer, since its next Start writes the series afresh. An open one keeps
// its old frames until the user asks for new ones.
void PreviewPlayer::SeriesChanged() {
  if (isHidden()) return;
  offer_->show();
}

// Takes the number shown to the user, not an index, and holds it inside the series. With 24 frames
// numbered from 1, 30 shows index 23 and 0 shows index 0. Does nothing while there are no frames.
void PreviewPlayer::ShowFrame(int frameNumber) {
  const qsizetype count = engine_->Frames().size();
  if (count == 0) return;
  SetPlaying(false);
  const qsizetype index =
      std::clamp<qsizetype>(static_cast<qsizetype>(frameNumber) - engine_->Series().firstFrameNumber, 0, count - 1);
  Show(static_cast<int>(index));
}

int PreviewPlayer::ShownFrameNumber() const { return engine_->Series().firstFrameNumber + shown_; }

bool PreviewPlayer::Playing() const { return playing_; }

QString PreviewPlayer::FolderInUse() const { return engine_->Folder(); }

// Stopping the engine ends the running POV-Rays and removes the temporary folder, pictures
// included. Refresh has to follow it, so that the window no longer refers to frames that are gone.
void PreviewPlayer::closeEvent(QCloseEvent* event) {
  SetPlaying(false);
  engine_->Stop();
  Refresh();
  event->accept();
}

// Does not check the index for being negative; callers pass one already inside the series.
void PreviewPlayer::Show(int index) {
  shown_ = index;
  Refresh();
}

// Stops at the first and last frame, where playing would wrap round.
void PreviewPlayer::Step(int by) {
  const int count = static_cast<int>(engine_->Frames().size());
  if (count == 0) return;
  SetPlaying(false);
  Show(std::clamp(shown_ + by, 0, count - 1));
}

// Without frames a request to play becomes a pause. Starting notes the shown frame and restarts
// the clock together, because OnTick counts from that pair; changing shown_ by hand during play
// without pausing would be undone at the next tick.
void PreviewPlayer::SetPlaying(bool playing) {
  playing = playing && !engine_->Frames().isEmpty();
  playing_ = playing;
  playButton_->setText(playing ? QStringLiteral("&Pause") : QStringLiteral("&Play"));
  if (playing) {
    playStart_ = shown_;
    clock_.start();
    timer_->start();
  } else {
    timer_->stop();
  }
}

// The frame shown is the one whose time has come since play began, so a
// late tick on a busy machine skips a frame rather than slowing the movie.
void PreviewPlayer::OnTick() {
  const qsizetype count = engine_->Frames().size();
  const double rate = engine_->Series().framesPerSecond;
  // Written as a negation so that a rate that is not a number is turned away as well as zero and
  // negative ones.
  if (count == 0 || !(rate > 0)) return;
  // Counted from the whole time since play began, so rounding does not add up. At 24 frames a
  // second, half a second gives 12; starting at frame 10 of 20 that is 22 % 20, so index 2, and
  // the movie runs on from its beginning.
  const auto advanced = static_cast<qint64>(std::floor(static_cast<double>(clock_.nsecsElapsed()) * rate / 1e9));
  const int index = static_cast<int>((playStart_ + advanced) % count);
  // At 24 frames a second a frame lasts about eight ticks, and redrawing on each of them would be
  // wasted work.
  if (index != shown_) Show(index);
}

void PreviewPlayer::OnFrameDone(int index) {
  // The frame shown, or a frame after the one the shown frame stands in for,
  // may now be the picture to show.
  if (index <= shown_) Refresh();
  slider_->SetFailed([this] {
    QList<bool> failed;
    for (const PreviewFrameState& frame : engine_->Frames()) failed << (frame.kind == PreviewFrameState::Kind::Failed);
    return failed;
  }());
  progressLabel_->setText(
      QStringLiteral("Rendered %1 of %2 frames at %3 x %4%5")
          .arg(engine_->RenderedCount())
          .arg(engine_->Frames().size())
          .arg(engine_->Size().width())
          .arg(engine_->Size().height())
          .arg(engine_->FailedCount() > 0 ? QStringLiteral(", %1 failed").arg(engine_->FailedCount()) : QString()));
  // Set here as well as in Refresh, which is skipped when the finished frame lies after the one
  // shown.
  saveButton_->setEnabled(engine_->RenderedCount() == engine_->Frames().size());
}

// The engine has dropped its frames by the time it reports a problem, so Refresh takes its branch
// for an empty series and shows this text in place of the picture.
void PreviewPlayer::OnProblem(const QString& text) {
  problem_ = text;
  Refresh();
}

// Everything the window shows, from the engine's frames and the shown index.
void PreviewPlayer::Refresh() {
  const QList<PreviewFrameState>& frames = engine_->Frames();
  const PreviewSeries& series = engine_->Series();
  const int count = static_cast<int>(frames.size());
  {
    // Without the blocker, shrinking the range could make the slider report a value of its own.
    // Going from value 50 to a range of 0 to 9 would report 9 while shown_ is 0, and the handler
    // would pause and jump there.
    const QSignalBlocker quiet(slider_);
    slider_->setRange(0, std::max(0, count - 1));
    slider_->setValue(shown_);
  }
  slider_->setEnabled(count > 0);
  playButton_->setEnabled(count > 0);
  saveButton_->setEnabled(count > 0 && engine_->RenderedCount() == count);
  if (count == 0) {
    picture_->setPixmap(QPixmap());
    picture_->setText(problem_.isEmpty() ? QString() : QStringLiteral("No preview: ") + problem_);
    frameLabel_->clear();
    noteLabel_->clear();
    if (engine_->Folder().isEmpty()) progressLabel_->clear();
    slider_->SetFailed({});
    return;
  }
  // Keeps the index valid for the lookups below when the series has become shorter.
  if (shown_ >= count) shown_ = count - 1;
  const int number = series.firstFrameNumber + shown_;
  frameLabel_->setText(QStringLiteral("Frame %1 of %2, %3 s")
                           .arg(number)
                           .arg(count)
                           .arg(series.framesPerSecond > 0 ? shown_ / series.framesPerSecond : 0.0, 0, 'f', 3));
  const PreviewFrameState& frame = frames[shown_];
  // Walks back to the nearest rendered frame, so something close to the right picture is seen
  // while rendering goes on. If frames 0 to 2 are rendered and 5 is shown, this ends at 2; with
  // nothing rendered up to the shown frame it ends at -1.
  int pictureIndex = shown_;
  while (pictureIndex >= 0 && frames[pictureIndex].kind != PreviewFrameState::Kind::Rendered) --pictureIndex;
  QPixmap pixmap;
  if (pictureIndex >= 0) pixmap.load(frames[pictureIndex].picture);
  // Covers both no earlier picture and one that could not be loaded. A grey picture of the
  // rendering size keeps the window's layout steady.
  if (pixmap.isNull()) {
    pixmap = QPixmap(engine_->Size());
    pixmap.fill(QColor(0x40, 0x40, 0x40));
  }
  picture_->setPixmap(pixmap);
  switch (frame.kind) {
    case PreviewFrameState::Kind::Rendered:
      noteLabel_->clear();
      break;
    case PreviewFrameState::Kind::Pending:
      noteLabel_->setText(pictureIndex >= 0 ? QStringLiteral("Frame %1: not rendered yet, showing frame %2")
                                                  .arg(number)
                                                  .arg(series.firstFrameNumber + pictureIndex)
                                            : QStringLiteral("Frame %1: not rendered yet").arg(number));
      break;
    case PreviewFrameState::Kind::Failed:
      noteLabel_->setText(QStringLiteral("POV-Ray could not render frame %1: %2").arg(number).arg(frame.errorLine) +
                          (frame.producedBy.isEmpty() ? QString() : QStringLiteral("\nMade by ") + frame.producedBy));
      break;
  }
  // A wrapped note needs more height than the window's minimum says (a
  // label's height for its width is not part of it).
  if (const int needed = layout()->totalHeightForWidth(width()); height() < needed) resize(width(), needed);
}

// Picking the current size again keeps the rendered frames. With no frames, for example after a
// problem, it serves as another try.
void PreviewPlayer::OnSizeChosen() {
  if (engine_->Size() != ChosenSize() || engine_->Frames().isEmpty()) Start();
}

void PreviewPlayer::OnSaveMovie() {
  SetPlaying(false);
  const QString movie =
      QFileDialog::getSaveFileName(this, QStringLiteral("Save Movie"), engine_->Series().libraryFolder,
                                   QStringLiteral("Movies (*.avi *.mp4 *.mkv *.webm *.gif);;All Files (*)"));
  // An empty name means the dialog was cancelled.
  if (!movie.isEmpty()) SaveMovie(movie);
}

// Returns true only when reeljoin ended normally with status 0. It checks for itself that every
// frame is rendered, since reeljoin is given just the first picture and a count, and a failed
// frame would leave a gap in the numbered pictures.
bool PreviewPlayer::SaveMovie(const QString& movie) {
  const int count = static_cast<int>(engine_->Frames().size());
  if (count == 0 || engine_->RenderedCount() != count) {
    QMessageBox::warning(this, QStringLiteral("Save Movie"),
                         QStringLiteral("Every frame must be rendered before the preview is saved as a movie."));
    return false;
  }
  // reeljoin's own reading of the rate and the kind: the name's extension
  // (.mp4, .mkv, .webm, .gif; any other name is an AVI) and --fps.
  QProcess join;
  join.setProcessChannelMode(QProcess::MergedChannels);
  // Twelve digits keep a fractional rate such as 23.976 intact, while 24 stays a plain "24".
  const QString rate = QString::number(engine_->Series().framesPerSecond, 'g', 12);
  // The arguments go to the program without a shell, so blanks in the movie's name need no
  // quoting. The "--" is the customary end of options, meant for names that begin with a dash.
  join.start(QString::fromStdString(suite::app::ProgramPath("reeljoin")),
             {QStringLiteral("--fps"), rate, QStringLiteral("--frames"), QString::number(count), QStringLiteral("--"),
              QFileInfo(engine_->Frames().front().picture).absoluteFilePath(), movie});
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Both waits have no time limit and run no event loop. The window does not react meanwhile, so
  // it cannot be closed and the engine cannot remove the pictures while reeljoin reads them.
  const bool started = join.waitForStarted(-1);
  const bool finished = started && join.waitForFinished(-1);
  QApplication::restoreOverrideCursor();
  if (!finished || join.exitStatus() != QProcess::NormalExit || join.exitCode() != 0) {
    // A program that never started has written nothing, so the reason comes from QProcess instead
    // of its output.
    const QString line = started ? FirstErrorLine(join.readAll(), join.exitCode()) : join.errorString();
    QMessageBox::warning(this, QStringLiteral("Save Movie"),
                         QStringLiteral("reeljoin could not join the movie:\n%1").arg(line));
    return false;
  }
  // reeljoin's naming: a name without one of its kinds' extensions is an AVI
  // with ".avi" added.
  static const QStringList kKinds = {QStringLiteral("avi"), QStringLiteral("mp4"), QStringLiteral("mkv"),
                                     QStringLiteral("webm"), QStringLiteral("gif")};
  // Compared in lower case: clip.MP4 is reported as it stands, while clip.v2 is reported as
  // clip.v2.avi.
  const QString written = kKinds.contains(QFileInfo(movie).suffix().toLower()) ? movie : movie + QStringLiteral(".avi");
  QMessageBox::information(this, QStringLiteral("Save Movie"), QStringLiteral("Saved %1.").arg(written));
  return true;
}

}  // namespace suite::qt
