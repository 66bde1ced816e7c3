#pragma once

#include <QByteArray>
#include <QString>

// Keys and passwords pass through the program's memory: the file's key, the old and the new one
// during a change of the password. What the program owns of them is overwritten when it is done
// with it, and the process leaves no core file behind that would hold the rest.
namespace secretMemory {

// Takes the process out of core dumps (and, on Linux, out of reach of another process of the
// same user that would attach to it and read its memory). Called first thing at start. True
// when the system took it; nothing to do where there are no core files to speak of.
bool keepOutOfCoreDumps();

// Overwrites the bytes with zeros, in a way the compiler may not drop as a store nobody reads.
// Only a buffer this value alone holds is overwritten: one shared with another value (a copy
// handed out by a line edit, say) belongs to that one too, and is left to it. The size stays, so
// a caller can still see what was wiped.
void wipe(QByteArray& bytes);
void wipe(QString& text);

// The UTF-8 bytes of a key or password, made for one call into the engine and wiped when they
// go out of scope.
class Utf8 {
public:
    explicit Utf8(const QString& text) : m_bytes(text.toUtf8()) {}
    ~Utf8() { wipe(m_bytes); }
    Utf8(const Utf8&) = delete;
    Utf8& operator=(const Utf8&) = delete;

    const char* data() const { return m_bytes.constData(); }
    int size() const { return int(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

} // namespace secretMemory
