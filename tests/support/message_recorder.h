#pragma once
// Records every message that code under test would show, instead of showing it, and answers
// questions from a queue. Installed for its lifetime; the presenter in use before comes back
// when it goes.
//
//     MessageRecorder messages;
//     messages.queueAnswer(QMessageBox::No);
//     ... code that asks and warns ...
//     QCOMPARE(messages.texts(), QStringList{...});
#include <QList>
#include <QMessageBox>
#include <QQueue>
#include <QStringList>

#include "session/message_service.h"

// One presented message and the answer it got.
struct RecordedMessage : MessageRequest {
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
};

class MessageRecorder final : public MessagePresenter {
public:
    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    // A question (a box with more than one button) takes the next queued answer; with none
    // queued, its default button. Every other message is answered Ok.
    QMessageBox::StandardButton present(const MessageRequest &request) override;

    void queueAnswer(QMessageBox::StandardButton answer) { m_answers.enqueue(answer); }
    int pendingAnswers() const { return int(m_answers.size()); }

    const QList<RecordedMessage> &messages() const { return m_messages; }
    int count() const { return int(m_messages.size()); }
    bool isEmpty() const { return m_messages.isEmpty(); }
    // The last message; fails the test (an empty record) when there is none.
    RecordedMessage last() const;
    QStringList texts() const;
    QList<RecordedMessage> ofKind(MessageKind kind) const;
    void clear() { m_messages.clear(); }

private:
    MessagePresenter *m_previous = nullptr;
    QList<RecordedMessage> m_messages;
    QQueue<QMessageBox::StandardButton> m_answers;
};
