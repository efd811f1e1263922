// SPDX-FileCopyrightText: 2026 Listok Workshop
// SPDX-License-Identifier: MIT

#pragma once

#include "ModelessWindow.h"
#include "PreviewRenderer.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPointer>

#include <cstdint>

class QAction;
class QTextBrowser;

namespace platform {
class Memo;
}

namespace windows {
class BookExporter;
class PreviewDocument;
} // namespace windows

// The book preview: the output memo's markup as a reader's browser shows it,
// following the memo while it changes. Resizable; like the other small
// windows it stays above the main window and closing it only hides it.
class TForm4 : public windows::ModelessWindow
{
    Q_OBJECT

public:
    // `outputMemo` is the memo whose markup is shown; it belongs to the owner.
    TForm4(QWidget *owner, platform::Memo *outputMemo);
    ~TForm4() override;

    // Relative picture names are looked up in this folder: the folder of the
    // book as last saved (the home folder until then).
    void setBookFolder(const QString &folder);

    QTextBrowser *browser() const { return m_browser; }
    // "Сохранить как FB2…" and "Сохранить как EPUB…", in the window's menu.
    QAction *fb2Action() const { return m_fb2Action; }
    QAction *epubAction() const { return m_epubAction; }
    windows::BookExporter *exporter() const { return m_exporter; }
    // Whether the preview shows the memo's current markup, all of it.
    bool upToDate() const;

protected:
    void onShow() override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void sourceChanged(std::size_t position, std::size_t removed, std::size_t added);
    void update();
    void keepCaretInView();

    // The memo may go first when the main window closes.
    QPointer<platform::Memo> m_memo;
    QTextBrowser *m_browser;
    // Owned by the browser, which shows it.
    windows::PreviewDocument *m_document;
    windows::PreviewRenderer m_renderer;
    // Owned by this window.
    windows::BookExporter *m_exporter;
    QAction *m_fb2Action;
    QAction *m_epubAction;
    std::uint64_t m_sourceChanges;
    // Looks for changes about every 200 ms while the window is open.
    QBasicTimer m_watch;
    // Reads on soon, between two passes of input handling, while a large
    // change is not yet all shown.
    QBasicTimer m_readOn;
    bool m_caretMoved = false;
    // Since the last edit inside the book (not at its end).
    QElapsedTimer m_lastEditInside;
    // Since text was last added at the book's end.
    QElapsedTimer m_lastGrowth;
};

extern TForm4 *Form4;
