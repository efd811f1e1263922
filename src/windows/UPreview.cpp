// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#include "UPreview.h"

#include "Application.h"
#include "BookExporter.h"
#include "Memo.h"
#include "PreviewDocument.h"
#include "TextBuffer.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cmath>

TForm4 *Form4 = nullptr;

namespace {

// How often the preview looks for a change of the markup.
constexpr int kWatchIntervalMs = 200;
// An edit inside the book is shown once the user has not typed for this long.
constexpr qint64 kTypingPauseMs = 300;
// How long one pass of reading may hold up input handling.
constexpr std::chrono::milliseconds kReadBudget{4};
// While the book still grows at its end (Generate writing it), the preview
// takes less of each pass: Generate's own slice gets the rest, and what the
// preview leaves it reads once the book stops growing.
constexpr std::chrono::milliseconds kReadBudgetWhileGrowing{2};
// The book counts as growing until nothing has been added at its end for
// this long.
constexpr qint64 kGrowthPauseMs = 100;

const QSize kStartSize(480, 600);

QFont BrowserFont()
{
    // A reader's browser shows a book in a serif font, 12 points.
    QFont font(QStringLiteral("serif"));
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(12);
    return font;
}

} // namespace

TForm4::TForm4(QWidget *owner, platform::Memo *outputMemo)
    : windows::ModelessWindow(owner)
    , m_memo(outputMemo)
    , m_browser(new QTextBrowser(this))
    , m_document(new windows::PreviewDocument(m_browser))
    , m_renderer(*m_document)
    , m_exporter(new windows::BookExporter(this, outputMemo, *m_document))
    , m_fb2Action(new QAction(QStringLiteral("Сохранить как FB2…"), this))
    , m_epubAction(new QAction(QStringLiteral("Сохранить как EPUB…"), this))
{
    setWindowTitle(QStringLiteral("Просмотр книги"));
    // Unlike the dialogs, the preview can be resized and maximised.
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(kStartSize);

    m_document->setDefaultFont(BrowserFont());
    m_browser->setDocument(m_document);
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);

    // The book goes out as an e-book from the window that shows it as one;
    // the main window keeps its buttons as they are.
    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("&Файл"));
    file->addAction(m_fb2Action);
    file->addAction(m_epubAction);
    layout->setMenuBar(menuBar);
    connect(m_fb2Action, &QAction::triggered, this, [this] {
        platform::Application::Dispatch([this] { m_exporter->start(bookexport::Format::Fb2); });
    });
    connect(m_epubAction, &QAction::triggered, this, [this] {
        platform::Application::Dispatch([this] { m_exporter->start(bookexport::Format::Epub); });
    });

    connect(m_memo, &platform::Memo::cursorPositionChanged, this, [this] { m_caretMoved = true; });

    // Opened by F9 anywhere in the main window, and from the output memo's
    // context menu; the shortcut belongs to the main window, the entry to the
    // memo.
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F9), owner);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this,
            [this] { platform::Application::Dispatch([this] { Show(); }); });
    auto *entry = new QAction(QStringLiteral("Просмотр книги"), m_memo);
    connect(entry, &QAction::triggered, this,
            [this] { platform::Application::Dispatch([this] { Show(); }); });
    m_memo->addAction(entry);
    m_sourceChanges = m_memo->buffer().subscribe([this](const text::TextChange &change) {
        sourceChanged(change.offset, change.removed, change.inserted);
    });
}

TForm4::~TForm4()
{
    if (m_memo) {
        m_memo->buffer().unsubscribe(m_sourceChanges);
    }
}

void TForm4::setBookFolder(const QString &folder)
{
    if (folder == m_document->bookFolder()) {
        return;
    }
    m_document->setBookFolder(folder);
    // The pictures may be other files now: show the book again.
    m_renderer.sourceReplaced();
    if (isVisible()) {
        update();
    }
}

bool TForm4::upToDate() const
{
    return m_renderer.upToDate();
}

void TForm4::sourceChanged(std::size_t position, std::size_t removed, std::size_t added)
{
    m_renderer.sourceChanged(qsizetype(position), qsizetype(removed), qsizetype(added));
    // Text added at the end (Generate) is shown at once; an edit inside the
    // book once the typing pauses.
    if (position + added < m_memo->buffer().size()) {
        m_lastEditInside.start();
    } else if (added > 0) {
        m_lastGrowth.start();
        if (isVisible() && !m_readOn.isActive()) {
            m_readOn.start(0, this);
        }
    }
}

void TForm4::onShow()
{
    update();
    m_watch.start(kWatchIntervalMs, this);
}

void TForm4::hideEvent(QHideEvent *event)
{
    ModelessWindow::hideEvent(event);
    // A hidden preview reads nothing; it notes changes and catches up when
    // it is opened again.
    m_watch.stop();
    m_readOn.stop();
}

void TForm4::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_watch.timerId() ||
        (event->timerId() == m_readOn.timerId() && m_readOn.isActive())) {
        m_readOn.stop();
        platform::Application::Dispatch([this] { update(); });
        return;
    }
    ModelessWindow::timerEvent(event);
}

void TForm4::update()
{
    if (m_lastEditInside.isValid() && m_lastEditInside.elapsed() < kTypingPauseMs) {
        // Re-rendering inside a large book moves every line after the edit;
        // done while the user types, it would hold up the typing.
        return;
    }
    const bool wasUpToDate = m_renderer.upToDate();
    const bool growing = m_lastGrowth.isValid() && m_lastGrowth.elapsed() < kGrowthPauseMs;
    const bool done =
        m_renderer.render(m_memo->buffer(), growing ? kReadBudgetWhileGrowing : kReadBudget);
    if (!done) {
        m_readOn.start(0, this);
    }
    if (m_caretMoved || !wasUpToDate) {
        keepCaretInView();
    }
}

void TForm4::keepCaretInView()
{
    const int position = m_renderer.lineOf(m_memo->caretPosition());
    const QTextBlock block = m_document->findBlock(position);
    if (!block.isValid()) {
        return;
    }
    m_caretMoved = false;
    // The block holds several lines of the book; the one wanted is the one
    // that starts here.
    const QRectF blockBox = m_document->documentLayout()->blockBoundingRect(block);
    QRectF box = blockBox;
    const QTextLayout *layout = block.layout();
    if (layout != nullptr && layout->lineCount() > 0) {
        const QTextLine line = layout->lineForTextPosition(position - block.position());
        if (line.isValid()) {
            box = line.rect().translated(blockBox.topLeft());
        }
    }
    QScrollBar *scroll = m_browser->verticalScrollBar();
    const int top = scroll->value();
    const int height = m_browser->viewport()->height();
    if (box.top() < top || box.bottom() > top + height) {
        // Only as far as needed, so the view does not jump while the user
        // types on one line.
        const int wanted =
            box.top() < top ? int(std::floor(box.top())) : int(std::ceil(box.bottom())) - height;
        scroll->setValue(wanted);
    }
}
