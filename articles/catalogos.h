// What the catalogue windows of the articles (groups, brands, manufacturers, VAT rates, inspection levels)
// share: their F2 that applies every pending change of their grids in ONE transaction, the pictures they keep
// byte for byte, and the replication of their whole table to the other companies.
// Example: the groups window applies the new group 07 and its two subgroups together; when the database
// refuses one subgroup the error is shown, nothing of the three is stored and the window stays open.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

#include <QStringList>
#include <QVariantList>

#include "ui/menu_grilla.h"

class QMenu;
class QTableView;

namespace kv {
class ClientDataSet;
class Transaction;
struct TablaGrilla;
}  // namespace kv

namespace kv::catalogos {

// Applies the datasets in the order given, and then what `despues` writes, in one transaction. A refusal is
// reported by the central error handler and false is returned: nothing stored, every change still pending.
bool grabar(std::initializer_list<ClientDataSet*> datasets, const std::function<void(Transaction&)>& antes = {},
            const std::function<void(Transaction&)>& despues = {});

// Runs one statement (or a few separated by ";") per row in the caller's transaction, grouped into EXECUTE
// BLOCKs of up to `por_bloque` rows so that a whole catalogue reaches a company over the network in a few round
// trips. Each "?" of the statement becomes a parameter of the block, of the PSQL type named in `tipos` in the
// same order; the values stay parameters. A block may name its tables at most 256 times (an UPDATE OR INSERT
// names its table about three times): keep por_bloque times the statement's tables well under that.
void ejecutar_en_bloques(Transaction& t, const QString& sentencia, const QStringList& tipos,
                         const std::vector<QVariantList>& filas, int por_bloque = 50);

// The kind of a stored picture by its first bytes: "BMP", "JPEG", "WMF" (placeable or plain metafile), or
// empty for anything else.
QString tipo_imagen(const QByteArray& datos);
// The picture drawn: BMP and JPEG through Qt's readers; a WMF (kept byte for byte) and anything else give a
// null image.
QImage dibujar_imagen(const QByteArray& datos);
// Reads a picture file the user picked: its bytes when it is a BMP, JPEG or WMF that can be read; otherwise
// the message "El archivo <nombre> no es una imagen BMP, JPEG o WMF." is shown and an empty array returned.
QByteArray leer_imagen(const QString& ruta);

// The file filter of the picture dialogs.
inline const char* kFiltroImagenes = "Archivos de mapas de bits (*.bmp);;Archivos JPEG (*.jpg);;Archivos WMF (*.wmf)";

}  // namespace kv::catalogos
