#pragma once
#include <QString>
#include <QStringList>

// Small PDF files for the viewer library's tests.
namespace TestPdf {
// One page per text, each page showing its text in large letters (QPdfWriter).
bool WritePages(const QString& path, const QStringList& pageTexts);
// Two letter-size pages written by hand: page 1 says "Title page" and holds a text field
// "OwnerName" (value "Alpha"), a link to https://example.test/help and a link to
// file:///etc/passwd; page 2 says "Second page" and holds an unchecked check box "Insured". Outline: "Chapter One" (page 1),
// "Chapter Two" (page 2) and "No Target" without a destination.
bool WriteForm(const QString& path);
// The areas (PDF points, origin bottom left) of what WriteForm puts on page 1.
constexpr double PageHeight = 792;
struct TArea { double Left, Bottom, Right, Top; };
constexpr TArea FieldArea{100, 600, 400, 630};
constexpr TArea WebLinkArea{72, 500, 300, 530};
constexpr TArea FileLinkArea{72, 400, 300, 430};
constexpr TArea CheckBoxArea{100, 600, 120, 620}; // page 2
} // namespace TestPdf
