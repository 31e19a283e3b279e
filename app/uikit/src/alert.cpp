/*
 * Runs an alert as an application-modal QMessageBox and turns the button pressed into a response
 * code. The box is shown rather than exec'd: its signals end a ModalLoop, whose exec() supplies
 * the result. An installed test responder answers in place of the box.
 */
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "modal_loop.h"
#include "pquikit/modal.h"

namespace pq::kit {

namespace {

Alert::Responder& test_responder() {
  static Alert::Responder responder;
  return responder;
}

QMessageBox::Icon icon_for(Alert::Style style) {
  switch (style) {
    case Alert::Style::Informational:
      return QMessageBox::Information;
    case Alert::Style::Critical:
      return QMessageBox::Critical;
    case Alert::Style::Warning:
      break;
  }
  return QMessageBox::Warning;
}

}  // namespace

void Alert::setTestResponder(Responder responder) { test_responder() = std::move(responder); }

int Alert::runModal() {
  if (buttonTitles_.empty()) addButton(QStringLiteral("OK"));
  // Constructed ahead of the responder check, so a responder runs while the session exists too.
  detail::ModalLoop session;
  if (test_responder()) return test_responder()(*this);

  QMessageBox box(icon_for(style_), QString(), messageText_);
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(informativeText_);
  std::vector<QAbstractButton*> buttons;
  for (const QString& title : buttonTitles_) {
    const bool cancels = title == QStringLiteral("Cancel");
    QPushButton* button = box.addButton(title, cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    if (cancels) box.setEscapeButton(button);
    buttons.push_back(button);
  }
  box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
  // The code comes from the button's position in buttonTitles_, whatever its role: the third title
  // gives kAlertFirstButtonReturn + 2.
  QObject::connect(&box, &QMessageBox::buttonClicked, &box, [&](QAbstractButton* clicked) {
    const auto found = std::find(buttons.begin(), buttons.end(), clicked);
    if (found != buttons.end()) session.end(kAlertFirstButtonReturn + static_cast<int>(found - buttons.begin()));
  });
  // Covers a box that finishes without a button click, which would otherwise leave exec() waiting.
  QObject::connect(&box, &QDialog::finished, &box, [&session] { session.end(kModalResponseAbort); });
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  const int code = session.exec();
  box.hide();
  return code;
}

}  // namespace pq::kit
