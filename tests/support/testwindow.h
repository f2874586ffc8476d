#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class Lorimet;
class ScriptedPrompt;

// The main window as workflow tests construct it: its settings.ini and its log in a
// folder of the test's, its questions answered by a scripted prompt.
class TestWindow
{
public:
    // Writes sDir/settings.ini from baSettings unless that is null; *ppPrompt, when
    // given, points to the window's prompt afterwards (the window owns it).
    static std::unique_ptr<Lorimet> create(const QString& sDir, const QByteArray& baSettings = QByteArray(),
                                           ScriptedPrompt** ppPrompt = nullptr);
};
