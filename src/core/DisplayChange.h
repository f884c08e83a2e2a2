#pragma once

#include "core/Settings.h"

#include <QByteArray>

#include <optional>

// A change of how the window sits on the desktop, asked for on the command line: at start, or sent
// to the clock that runs. Each value is what its stored name in [Display] would hold.
struct DisplayChange
{
    std::optional<qint32> sizePercent;
    std::optional<qint32> shape;
    std::optional<qint32> opacityPercent;
    std::optional<qint32> below;
    std::optional<qint32> clickThrough;
    std::optional<qint32> faceOpacityPercent;
    std::optional<qint32> keepShape;
    std::optional<qint32> smooth;

    bool isEmpty() const;
    // Sets what the change names. Keeping the clock below clears stay-on-top.
    void applyTo(Settings &settings) const;

    // One line of "Name=value" words, with the stored names of [Display], and back; a word that
    // names nothing known is left out.
    QByteArray toText() const;
    static DisplayChange fromText(QByteArrayView text);

    bool operator==(const DisplayChange &) const = default;
};
