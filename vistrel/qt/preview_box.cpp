/*
 * Paints either an image or a message: each setter clears the other's member, and paintEvent looks
 * at the image first.
 */
#include "preview_box.h"

#include <QPainter>

namespace vistrel::ui {

PreviewBox::PreviewBox(QWidget* parent) : QWidget(parent) {}

void PreviewBox::SetPicture(const QImage& picture) {
  picture_ = picture;
  text_.clear();
  update();
}

void PreviewBox::SetText(const QString& text) {
  picture_ = QImage();
  text_ = text;
  update();
}

void PreviewBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (!picture_.isNull()) {
    // Drawn unscaled; whatever reaches past the widget is clipped.
    painter.drawImage(0, 0, picture_);
    return;
  }
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text_);
}

}  // namespace vistrel::ui
