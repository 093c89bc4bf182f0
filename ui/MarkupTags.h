#pragma once
// The tag and entity reader of the program's small HTML-like markup, shared by
// the cell renderer and the print markup's text engine.
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringView>

struct TMarkupTag {
    QString Name; // lower case; empty for "</>"
    bool Closing = false;
    QHash<QString, QString> Attributes; // names in lower case, values decoded
    qsizetype End = 0;                  // index after the '>'
};

// The character of the entity at from ("&amp;", "&lt;", "&gt;", "&nbsp;",
// "&quot;", any case) with its length; length 0 when the '&' starts none.
QChar MarkupEntity(QStringView text, qsizetype from, qsizetype &length);
// The text with its entities decoded.
QString DecodeMarkupEntities(QStringView text);
// Reads the tag that starts at the '<' at from; false when the '<' opens no
// tag (no name, or no closing '>'), so that it stands as text.
bool ReadMarkupTag(QStringView text, qsizetype from, TMarkupTag &tag);
// A markup colour: "#RRGGBB" or a colour name ("clNavy"); invalid otherwise.
QColor MarkupColour(const QString &value);

// Reads markup in order and hands its parts to the visitor: runs of text
// with the entities decoded (a '<' that opens no tag is text), each tag, each
// line end (CR LF, CR or LF) and each accelerator mark "<&x>".
class TMarkupVisitor {
public:
    virtual ~TMarkupVisitor() = default;
    // The text read since the last part; the visitor may take it (clear it).
    virtual void Text(QString &text) = 0;
    // A tag at from; returns where reading goes on (tag.End, or further to skip a block).
    virtual qsizetype Tag(QStringView markup, qsizetype from, const TMarkupTag &tag) = 0;
    // A line end; by default a line break in the text.
    virtual void LineEnd(QString &text) { text += QChar::LineSeparator; }
    virtual void Accelerator(QChar) {}
};
void WalkMarkup(QStringView markup, TMarkupVisitor &visitor);
