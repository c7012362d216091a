// The DIAN tax registry (RUT) of a third party read from its PDF form: the text of its pages arranged into
// numbered lines (words of one baseline on one line, blank lines where the form leaves rows empty), and the map
// from fixed lines to the fields of a TERCEROS row. The new third party and the supplier windows use the same
// map. Example: line 7 "8 0 0 1 2 3 4 5 6 5 Impuestos de Bogotá" gives TERC_NIT 800123456 and TERC_DV 5.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace kv::rut {

// A step of the import that cannot go on: its message, as the user sees it.
class ErrorRut : public std::runtime_error {
 public:
  explicit ErrorRut(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}
};

// The lines of every page of the PDF, the first page's first line being line 1. A file that is no PDF, or a
// PDF without text, throws ErrorRut with its message.
QStringList lineas_pdf(const QString& ruta);
QStringList lineas_pdf_datos(const QByteArray& datos);

// Writes the fields of the map, each as soon as it is read, through `poner(campo, valor)`: TERC_NIT and
// TERC_DV, TERC_TIPOID ('J' or 'N'), the name (TERC_NOM, or the four parts of a person: the parts present when
// the line holds fewer than four words), PAIS_ID and CIUD_COD, TERC_DIR, TERC_EMAIL, TERC_ZONAPOSTAL, TERC_TEL
// and TERC_CEL. A line missing throws ErrorRut with the step's message; the fields written before it stay.
void importar(const QStringList& lineas, const std::function<void(const QString& campo, const QString& valor)>& poner);

}  // namespace kv::rut
