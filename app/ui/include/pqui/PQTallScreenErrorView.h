#pragma once

#include <QString>

#include "pquikit/text.h"
#include "pquikit/view.h"

// The error of the tall prompt screens: a title in the top 14 points, the message below.
// A new view has the title "Title" and no message.
class PQTallScreenErrorView : public pq::kit::View {
  Q_OBJECT

 public:
  explicit PQTallScreenErrorView(const pq::kit::Rect& frame = {}) : View(frame) {}

  const QString& title() const { return title_; }
  void setTitle(const QString& title);
  const QString& message() const { return message_; }
  void setMessage(const QString& message);

  static pq::kit::TextAttributes titleTextAttributes();
  static pq::kit::TextAttributes messageTextAttributes();

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;

 private:
  QString title_ = QStringLiteral("Title");
  QString message_;
};
