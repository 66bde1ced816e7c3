#include "db/odbc/OdbcHandles.h"

#include <utility>

OdbcHandle::OdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : m_type(type)
{
    if (!succeeded(SQLAllocHandle(type, parent, &m_handle)))
        m_handle = SQL_NULL_HANDLE;
}

OdbcHandle::~OdbcHandle()
{
    if (m_handle != SQL_NULL_HANDLE)
        SQLFreeHandle(m_type, m_handle);
}

OdbcHandle::OdbcHandle(OdbcHandle&& other) noexcept
    : m_type(other.m_type), m_handle(std::exchange(other.m_handle, SQLHANDLE(SQL_NULL_HANDLE)))
{
}

OdbcHandle& OdbcHandle::operator=(OdbcHandle&& other) noexcept
{
    std::swap(m_type, other.m_type);
    std::swap(m_handle, other.m_handle);
    return *this;
}

QString OdbcHandle::diagnostic() const
{
    SQLWCHAR state[6] = {};
    SQLINTEGER nativeError = 0;
    SQLWCHAR message[1024] = {};
    SQLSMALLINT length = 0;
    if (!succeeded(SQLGetDiagRecW(m_type, m_handle, 1, state, &nativeError, message,
                                  SQLSMALLINT(std::size(message)), &length)))
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(message),
                              qMin<qsizetype>(length, std::size(message) - 1))
        .trimmed();
}
