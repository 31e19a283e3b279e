/*
 * Styled text is kept as one string plus runs that index into it, and layOut turns both into a
 * QTextLayout. Measuring and drawing both go through layOut, so with the same width a measured
 * size matches what is painted. Paragraph settings come from the first run alone, while font,
 * kerning and colour apply run by run. The layout grows downwards and the canvas upwards, so
 * drawing flips the painter around each text.
 */
#include "pquikit/text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <memory>

#include "pquikit/canvas.h"

namespace pq::kit {

TextAttributes labelAttributes(const Font& font, double kern, Color color, double lineSpacing, TextAlignment alignment) {
  ParagraphStyle style;
  style.alignment = alignment;
  style.minimumLineHeight = lineSpacing;
  style.maximumLineHeight = lineSpacing;
  return {font, color, kern, style};
}

AttributedString::AttributedString(const QString& text, const TextAttributes& attributes) { append(text, attributes); }

void AttributedString::append(const QString& text, const TextAttributes& attributes) {
  // An empty piece adds no run, so its attributes are dropped and cannot become the paragraph
  // style.
  if (text.isEmpty()) return;
  // The start is the length before this piece is added: appending "cd" to "ab" records start 2,
  // length 2.
  runs_.push_back({int(text_.size()), int(text.size()), attributes});
  text_ += text;
}

ParagraphStyle AttributedString::paragraphStyle() const {
  if (runs_.empty() || !runs_.front().attributes.paragraph) return {};
  return *runs_.front().attributes.paragraph;
}

namespace {

QFont runFont(const TextAttributes& a) {
  QFont f = a.font.qfont();
  if (a.kern != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, a.kern);
  return f;
}

struct Layout {
  std::unique_ptr<QTextLayout> layout;
  Size size;
};

// Lays the text out in lines of the width (0: unlimited), top line at y 0, y down.
Layout layOut(const AttributedString& s, double width) {
  ParagraphStyle style = s.paragraphStyle();
  QString text = s.string();
  // The string's own runs, unless eliding replaces them with one.
  const std::vector<AttributedString::Run>* runs = &s.runs();
  // Declared outside the branch because runs may point at it until the formats are built.
  std::vector<AttributedString::Run> elided;
  bool truncate = style.lineBreak == LineBreak::TruncateTail;
  if (truncate && width > 0 && !runs->empty()) {
    // One line cut with an ellipsis, in the first run's look.
    QFontMetricsF metrics(runFont(runs->front().attributes));
    if (metrics.horizontalAdvance(text) > width) {
      // simplified() turns newlines into spaces, so the cut text is a single line; text that
      // already fits keeps its newlines.
      text = metrics.elidedText(text.simplified(), Qt::ElideRight, width);
      elided = {{0, int(text.size()), runs->front().attributes}};
      runs = &elided;
    }
  }

  // QTextLayout breaks lines only at its own separator.
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  // The separator replaces one character with one, so the run offsets still fit the text.
  Layout out;
  out.layout = std::make_unique<QTextLayout>(text);
  QTextOption option;
  option.setWrapMode(width > 0 && !truncate ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  switch (style.alignment) {
    case TextAlignment::Right: option.setAlignment(Qt::AlignRight); break;
    case TextAlignment::Center: option.setAlignment(Qt::AlignHCenter); break;
    default: option.setAlignment(Qt::AlignLeft); break;
  }
  out.layout->setTextOption(option);
  QList<QTextLayout::FormatRange> formats;
  for (const AttributedString::Run& run : *runs) {
    QTextLayout::FormatRange range;
    range.start = run.start;
    range.length = run.length;
    range.format.setFont(runFont(run.attributes));
    range.format.setForeground(run.attributes.color.toQt());
    formats.append(range);
  }
  if (!runs->empty()) out.layout->setFont(runFont(runs->front().attributes));
  out.layout->setFormats(formats);

  double y = 0, widest = 0;
  out.layout->beginLayout();
  for (QTextLine line = out.layout->createLine(); line.isValid(); line = out.layout->createLine()) {
    line.setLeadingIncluded(true);
    // A width measured from this text must hold it again: allow one unit of Qt's rounding.
    line.setLineWidth(width > 0 ? width + 1.0 / 64 : 1e6);
    double natural = line.height();
    double h = natural;
    // The maximum is applied last and wins over the minimum. The difference from the natural
    // height goes above the line: with both limits at 20, a natural height of 16 moves the line
    // down by 4, and one of 24 moves it up by 4.
    if (style.minimumLineHeight > 0) h = std::max(h, style.minimumLineHeight);
    if (style.maximumLineHeight > 0) h = std::min(h, style.maximumLineHeight);
    line.setPosition(QPointF(0, y + h - natural));
    y += h;
    widest = std::max(widest, line.naturalTextWidth());
  }
  out.layout->endLayout();
  out.size = {widest, y};
  return out;
}

}  // namespace

Size AttributedString::boundingSize(double widthLimit) const {
  if (isEmpty()) return {};
  return layOut(*this, widthLimit).size;
}

void Canvas::drawText(const AttributedString& text, const Rect& rect) {
  if (text.isEmpty()) return;
  Layout laid = layOut(text, rect.width);
  painter_.save();
  // The origin moves to the rectangle's top edge and y is flipped, so the layout's downward lines
  // run down the page with upright glyphs.
  painter_.translate(rect.x, rect.maxY());
  painter_.scale(1, -1);
  laid.layout->draw(&painter_, QPointF(0, 0));
  painter_.restore();
}

void Canvas::drawText(const QString& text, const TextAttributes& attributes, const Rect& rect) {
  drawText(AttributedString(text, attributes), rect);
}

}  // namespace pq::kit
