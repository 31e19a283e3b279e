#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "pquikit/color.h"
#include "pquikit/font.h"
#include "pquikit/geometry.h"

namespace pq::kit {

// The platform's alignment values: 0 left, 1 right, 2 centred.
enum class TextAlignment : unsigned { Left = 0, Right = 1, Center = 2 };

enum class LineBreak { WordWrap, TruncateTail };

struct ParagraphStyle {
  TextAlignment alignment = TextAlignment::Left;
  // Bounds of every line's height in points; 0 leaves that side free. A line's glyphs sit
  // on its bottom: extra height goes above them, missing height is taken from the top.
  double minimumLineHeight = 0;
  double maximumLineHeight = 0;
  LineBreak lineBreak = LineBreak::WordWrap;
  bool operator==(const ParagraphStyle&) const = default;
};

// What a run of text is drawn with. The kern (points) is added after every character.
struct TextAttributes {
  Font font = Font::systemFont(12);
  Color color = Color::black();
  double kern = 0;
  std::optional<ParagraphStyle> paragraph;
  bool operator==(const TextAttributes&) const = default;
};

// Attributes with a fixed line height (both bounds) and an alignment; kern in points.
TextAttributes labelAttributes(const Font& font, double kern, Color color, double lineSpacing, TextAlignment alignment);

// Text with attributes per run. The paragraph style of the first run lays out the whole.
class AttributedString {
 public:
  struct Run {
    int start;
    int length;
    TextAttributes attributes;
    bool operator==(const Run&) const = default;
  };

  AttributedString() = default;
  AttributedString(const QString& text, const TextAttributes& attributes);

  void append(const QString& text, const TextAttributes& attributes);
  const QString& string() const { return text_; }
  const std::vector<Run>& runs() const { return runs_; }
  bool isEmpty() const { return text_.isEmpty(); }
  ParagraphStyle paragraphStyle() const;

  // The size of the text laid out from the line-fragment origin, wrapping at widthLimit
  // (0: no limit); the width is that of the widest line.
  Size boundingSize(double widthLimit = 0) const;
  // One line's size, as drawn without a width.
  Size size() const { return boundingSize(0); }

  bool operator==(const AttributedString&) const = default;

 private:
  QString text_;
  std::vector<Run> runs_;
};

}  // namespace pq::kit
