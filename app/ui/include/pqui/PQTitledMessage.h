#pragma once

#include <QString>

// A message with a title, as a dialog shows it. A value: copies are independent.
class PQTitledMessage {
 public:
  PQTitledMessage() = default;
  PQTitledMessage(QString title, QString content) : title_(std::move(title)), content_(std::move(content)) {}

  static PQTitledMessage messageWithTitle(const QString& title, const QString& content) { return {title, content}; }
  // The warning shown before photos are optimized in place (localized).
  static PQTitledMessage replacementWarning();

  const QString& title() const { return title_; }
  void setTitle(const QString& title) { title_ = title; }
  const QString& content() const { return content_; }
  void setContent(const QString& content) { content_ = content; }

 private:
  QString title_;
  QString content_;
};
