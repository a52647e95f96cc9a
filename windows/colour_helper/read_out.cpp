#include "read_out.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The stretch [start, end) of the item of this kind that holds the offset. At the end of the text
// that is the last item, so a question about the word "at" the caret after "255" gets "255".
std::pair<int, int> itemAround(const QString& text, int offset, QAccessible::TextBoundaryType kind)
{
    const int length = static_cast<int>(text.size());
    if (kind == QAccessible::LineBoundary || kind == QAccessible::ParagraphBoundary || kind == QAccessible::NoBoundary
        || length == 0)
        return {0, length};

    QTextBoundaryFinder::BoundaryType finderKind = QTextBoundaryFinder::Grapheme;
    if (kind == QAccessible::WordBoundary)
        finderKind = QTextBoundaryFinder::Word;
    else if (kind == QAccessible::SentenceBoundary)
        finderKind = QTextBoundaryFinder::Sentence;

    // Every place where an item starts or ends, the two ends of the text included. The walk moves
    // forward at each step and stops at the end.
    std::vector<int> edges{0};
    QTextBoundaryFinder finder(finderKind, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at <= length; at = finder.toNextBoundary())
        if (finderKind == QTextBoundaryFinder::Grapheme
            || (finder.boundaryReasons() & (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)))
            edges.push_back(static_cast<int>(at));
    if (edges.back() != length)
        edges.push_back(length);

    if (kind == QAccessible::CharBoundary && offset >= length)
        return {length, length};
    const int inside = std::min(offset, length - 1);
    const auto after = std::upper_bound(edges.begin(), edges.end(), inside);
    return {*(after - 1), *after};
}

// What Orca and every AT-SPI client read of a read-out.
//
// Qt's own interface for a QLineEdit answers "the word (or sentence, or character) at this offset"
// through QAccessibleTextInterface::textAtOffset(), which walks a QTextBoundaryFinder forwards
// until it meets the end of an item. Asked at the text's very end, the finder is already past its
// last boundary: toNextBoundary() gives -1 for ever, the loop never ends and the whole assistant
// hangs at 100 % CPU. Orca asks exactly that when the user moves by word in a read-out (Qt 6.4.2
// and 6.8.2 alike). This interface finds the items itself, in a walk that always ends. To try a
// newer Qt without it, install no factory for read-outs and run tst_accessibility, whose
// everyTextAnswersEveryQuestion asks that question at every read-out's end.
class ReadOutAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReadOutAccessible(ReadOut* readOut)
        : QAccessibleWidget(readOut, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        state.selectableText = true;
        state.hasPopup = false;
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return readOut()->text();
        return QAccessibleWidget::text(t);
    }

    // The text interface, over the read-out's text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !readOut()->hasSelectedText())
            return;
        *startOffset = static_cast<int>(readOut()->selectionStart());
        *endOffset = static_cast<int>(readOut()->selectionEnd());
    }
    int selectionCount() const override { return readOut()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            readOut()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        const auto [start, end] = clamped(startOffset, endOffset);
        readOut()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return readOut()->cursorPosition(); }
    void setCursorPosition(int position) override { readOut()->setCursorPosition(clamped(position, 0).first); }
    QString text(int startOffset, int endOffset) const override
    {
        const auto [start, end] = clamped(startOffset, endOffset);
        return readOut()->text().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(readOut()->text().size()); }
    QRect characterRect(int offset) const override
    {
        if (offset < 0 || offset > characterCount())
            return {};
        const QRect inside = readOut()->characterRect(offset);
        return QRect(readOut()->mapToGlobal(inside.topLeft()), inside.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint inside = readOut()->mapFromGlobal(point);
        for (int offset = 0; offset < characterCount(); ++offset)
            if (readOut()->characterRect(offset).contains(inside))
                return offset;
        return -1;
    }
    void scrollToSubstring(int, int) override { }
    // The text has no attributes, so one run of them spans it whole. Orca splits what it speaks at
    // the runs' ends: runs of no length (as Qt's own interface gives) cut the last digit off "255".
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        const bool inside = offset >= 0 && offset <= characterCount();
        *startOffset = inside ? 0 : -1;
        *endOffset = inside ? characterCount() : -1;
        return {};
    }

    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType kind, int* startOffset, int* endOffset) const override
    {
        return textOf(outside(offset) ? std::pair{-1, -1} : itemAround(readOut()->text(), at(offset), kind),
            startOffset, endOffset);
    }
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType kind, int* startOffset, int* endOffset) const override
    {
        if (outside(offset))
            return textOf({-1, -1}, startOffset, endOffset);
        const QString& all = readOut()->text();
        const int start = itemAround(all, at(offset), kind).first;
        if (kind == QAccessible::CharBoundary && at(offset) > 0)
            return textOf(itemAround(all, at(offset) - 1, kind), startOffset, endOffset);
        return textOf(start > 0 ? itemAround(all, start - 1, kind) : std::pair{0, 0}, startOffset, endOffset);
    }
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType kind, int* startOffset, int* endOffset) const override
    {
        if (outside(offset))
            return textOf({-1, -1}, startOffset, endOffset);
        const QString& all = readOut()->text();
        const int length = characterCount();
        const int end = itemAround(all, at(offset), kind).second;
        if (kind == QAccessible::CharBoundary)
            return textOf(itemAround(all, std::min(at(offset) + 1, length), kind), startOffset, endOffset);
        return textOf(end < length ? itemAround(all, end, kind) : std::pair{length, length}, startOffset, endOffset);
    }

private:
    ReadOut* readOut() const { return static_cast<ReadOut*>(widget()); }

    // -1 stands for the end of the text and -2 for the caret, as in Qt's own text interfaces.
    int at(int offset) const
    {
        if (offset == -1)
            return characterCount();
        if (offset == -2)
            return cursorPosition();
        return offset;
    }
    bool outside(int offset) const { return at(offset) < 0 || at(offset) > characterCount(); }
    std::pair<int, int> clamped(int startOffset, int endOffset) const
    {
        const int length = characterCount();
        const int start = std::clamp(startOffset, 0, length);
        return {start, std::clamp(endOffset < 0 ? length : endOffset, start, length)};
    }
    QString textOf(std::pair<int, int> item, int* startOffset, int* endOffset) const
    {
        *startOffset = item.first;
        *endOffset = item.second;
        return item.first < 0 ? QString() : readOut()->text().mid(item.first, item.second - item.first);
    }
};

QAccessibleInterface* readOutForScreenReaders(const QString& className, QObject* object)
{
    auto* readOut = qobject_cast<ReadOut*>(object);
    if (!readOut || className != QLatin1String(ReadOut::staticMetaObject.className()))
        return nullptr;
    return new ReadOutAccessible(readOut);
}

} // namespace

void ReadOut::setUpScreenReaders() { QAccessible::installFactory(readOutForScreenReaders); }

ReadOut::ReadOut(QWidget* parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
}

QRect ReadOut::characterRect(int offset) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents
        = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    const QFontMetrics metrics(font());
    // The text starts a couple of pixels in from the contents, as QLineEdit draws it.
    const int left = contents.left() + 2 + metrics.horizontalAdvance(text().left(offset));
    const int right = contents.left() + 2 + metrics.horizontalAdvance(text().left(offset + 1));
    const int top = contents.top() + (contents.height() - metrics.height()) / 2;
    return QRect(left, top, right - left, metrics.height());
}
