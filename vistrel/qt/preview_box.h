// The picture inside the Preview group box: the latest rendered view, or a
// line saying why there is none.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace vistrel::ui {

class PreviewBox : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewBox(QWidget* parent = nullptr);

  // Shows the picture from the box's top-left corner; a picture replaces the
  // text.
  void SetPicture(const QImage& picture);
  // Shows the text centred and wrapped in place of any picture.
  void SetText(const QString& text);

  const QImage& Picture() const { return picture_; }
  const QString& Text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  QString text_;
};

}  // namespace vistrel::ui
