/*
 * Stands in for the installed presenter, answering and recording each message. Recorders can nest,
 * but must go in reverse order of creation, or a destroyed one is installed again.
 */
#include "message_recorder.h"

#include <QTest>

MessageRecorder::MessageRecorder() : m_previous(setMessagePresenter(this)) {}

MessageRecorder::~MessageRecorder() { setMessagePresenter(m_previous); }

QMessageBox::StandardButton MessageRecorder::present(const MessageRequest &request)
{
    RecordedMessage m;
    static_cast<MessageRequest &>(m) = request;
    // Each button is one bit, so Yes|No counts 2 and is a question, while a lone Ok counts 1 and
    // leaves the queue alone.
    const bool question = request.kind == MessageKind::Box && qPopulationCount(uint(request.buttons.toInt())) > 1;
    if (!question)
        m.answer = QMessageBox::Ok;
    else if (!m_answers.isEmpty())
        m.answer = m_answers.dequeue();
    else
        m.answer = request.defaultButton;
    m_messages.append(m);
    return m.answer;
}

RecordedMessage MessageRecorder::last() const
{
    if (m_messages.isEmpty()) {
        // qFail() does not end the test function, so a record must still be returned.
        QTest::qFail("no message was presented", __FILE__, __LINE__);
        return {};
    }
    return m_messages.last();
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const RecordedMessage &m : m_messages)
        out << m.text;
    return out;
}

QList<RecordedMessage> MessageRecorder::ofKind(MessageKind kind) const
{
    QList<RecordedMessage> out;
    for (const RecordedMessage &m : m_messages)
        if (m.kind == kind)
            out << m;
    return out;
}
