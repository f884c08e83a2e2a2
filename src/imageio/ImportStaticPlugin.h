#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QPluginLoader>
#include <QtPlugin>

#include <algorithm>

// Registers one of the project's static image plugins with Qt, unless it is already there. CMake
// links a plugin's own importer into programs that link the plugin; this covers the builds where it
// did not, without registering a plugin twice.
inline void importStaticPlugin(QLatin1StringView className, const QStaticPlugin (*plugin)())
{
    const QList<QStaticPlugin> plugins = QPluginLoader::staticPlugins();
    const bool present = std::any_of(plugins.begin(), plugins.end(), [className](const QStaticPlugin &registered) {
        return registered.metaData().value(QLatin1String("className")).toString() == className;
    });
    if (!present)
        qRegisterStaticPluginFunction(plugin());
}
