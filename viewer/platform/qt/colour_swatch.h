// The picture on the colour button of the channel dialog: two rows of eight colour swatches.
#pragma once

#include <QPixmap>

namespace kurvilo {

QPixmap colour_swatch_pixmap();

}  // namespace kurvilo
