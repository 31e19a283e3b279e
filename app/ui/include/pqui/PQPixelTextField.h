#pragma once

#include <QPointer>
#include <QString>
#include <functional>

#include "pquikit/view.h"

class QLineEdit;

// A borderless numeric field on a white ground with the unit "px" drawn at its right end:
// the size limits of the export's output options. The value is typed into a frameless
// line edit inset 10 points from either side, at the same place whether it is being edited
// or not. Return and Enter end the edit and go no further, so they never press a window's
// default button. Tab follows the chain of next key views, passing over fields that are
// hidden. Main thread only.
class PQPixelTextField : public pq::kit::View {
  Q_OBJECT

 public:
  using Action = std::function<void(PQPixelTextField&)>;

  explicit PQPixelTextField(const pq::kit::Rect& frame = {});

  // The number at the start of the text: blanks, an optional sign and digits, saturating
  // at the 32-bit range; whatever follows is ignored; 0 without digits ("12px" is 12).
  int intValue() const;
  // Shown as plain digits, without grouping.
  void setIntValue(int value);
  QString stringValue() const;
  void setStringValue(const QString& text);

  // Sent when the user ends editing: Return or Enter, or the keyboard focus leaving the
  // field. The owner reads intValue() and may set a corrected value back.
  const Action& action() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }

  // Gives the field the keyboard focus with all of its text selected.
  void selectText();
  bool isEditing() const;
  // Takes the focus away, which ends the edit (and sends the action).
  void endEditing();

  // Where Tab goes from here (Shift-Tab goes back along the same chain); none: Qt's order.
  PQPixelTextField* nextKeyView() const { return nextKeyView_; }
  void setNextKeyView(PQPixelTextField* next) { nextKeyView_ = next; }

  QLineEdit& editor() const { return *editor_; }

  // The drawing rect of the value: the bounds inset by 10 on either side, as tall as one
  // line and 2 points below the middle.
  pq::kit::Rect valueRect() const;

 protected:
  void draw(pq::kit::Canvas& canvas, const pq::kit::Rect& dirtyRect) override;
  void layoutSubviews() override;
  bool focusNextPrevChild(bool next) override;

 private:
  class Editor;
  void placeEditor();

  QLineEdit* editor_;
  Action action_;
  QPointer<PQPixelTextField> nextKeyView_;
};

// The leading integer of a text as the field reads it (see intValue()).
int pq_pixel_field_int_value(const QString& text);
