#pragma once
#include <QDialog>

class QPlainTextEdit;

// A read-only text window of the library: its host messages and its log.
class THublinkTextViewer : public QDialog {
    Q_OBJECT
public:
    THublinkTextViewer(const QString& caption, const QString& text, QWidget* parent = nullptr);
    QPlainTextEdit* Text;
};
