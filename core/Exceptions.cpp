/*
 * Keeps the message also as UTF-8 bytes, so the pointer from what() stays valid as long as the
 * exception.
 */
#include "core/Exceptions.h"

Exception::Exception(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

EVqxIntBreak::EVqxIntBreak() : Exception(QStringLiteral("VQX")) {}

bool IsSilentAbort(const std::exception &e) noexcept
{
    return dynamic_cast<const EVqxIntBreak *>(&e) != nullptr;
}
