// How code below the windows tells the user something: the editor shows message boxes, the
// command line writes to stderr, tests record. Nothing below the windows shows a box itself.
#pragma once

#include <QString>
#include <QStringList>

namespace vexo {

class Messages {
public:
    enum class Answer { Ok, Yes, No, Cancel };
    // YesNoDefaultNo: a question whose safe answer is "Nein", which Enter gives.
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };

    virtual ~Messages() = default;
    virtual void error(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual Answer ask(const QString& text, Buttons buttons) = 0;
    // The system's error sound, alone.
    virtual void beep() = 0;
};

// Keeps everything, answers questions from a queue (Yes when it is empty). For tests and for
// callers that collect messages to show them later.
class RecordingMessages : public Messages {
public:
    struct Entry {
        enum Kind { Error, Warning, Question, Beep } kind;
        QString text;
    };

    void error(const QString& text) override { entries.append(Entry{Entry::Error, text}); }
    void warning(const QString& text) override { entries.append(Entry{Entry::Warning, text}); }
    Answer ask(const QString& text, Buttons) override
    {
        entries.append(Entry{Entry::Question, text});
        return answers.isEmpty() ? Answer::Yes : answers.takeFirst();
    }
    void beep() override { entries.append(Entry{Entry::Beep, {}}); }

    QStringList texts() const
    {
        QStringList all;
        for (const Entry& e : entries)
            if (e.kind != Entry::Beep)
                all.append(e.text);
        return all;
    }
    void clear() { entries.clear(); }

    QList<Entry> entries;
    QList<Answer> answers;
};

// The text with every control character but the line feed shown as its code in angle brackets,
// two hexadecimal digits: ESC as "<1B>", NUL as "<00>". A name from a file can then neither steer
// the terminal nor cut the message short.
QString withVisibleControls(QStringView text);

// Writes errors and warnings to stderr; answers every question with its safe choice (Cancel, or
// No, or Ok where that is the only one).
class StderrMessages : public Messages {
public:
    // Writes text to stderr as UTF-8, its control characters made visible: every text of the
    // command line for stderr passes here.
    static void write(QStringView text);

    void error(const QString& text) override;
    void warning(const QString& text) override;
    Answer ask(const QString& text, Buttons buttons) override;
    void beep() override {}
    int errorCount() const { return errors_; }

private:
    int errors_ = 0;
};

} // namespace vexo
