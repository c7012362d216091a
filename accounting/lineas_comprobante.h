// The rules of the lines of one book of an accounting voucher, shared by the windows that type them (the voucher
// editor, the voucher entry and the posting review, whose lines have their own column names): the line number and the
// "Desc." default of a new line, the cells the account locks (third party, project and centre, the withholding
// percentage), the defaults and ditto marks ('"') of concept, reference and third party, the look-ups with their names,
// balances and messages, "?" pickers, base x percentage with the configured rounding, a debit clearing the credit and
// the reverse, the F5 suggestion, the checks before a line is posted, and the totals and differences of the book.
// Example: on a withholding account with base minimum 500 and 3.5 %, typing 500 as base fills the percentage
// with 3.5 and the debit with 18 (17.5 to the even unit, rounding n = 0); F5 on an empty line of a book with
// debits 300 and credits 100 puts 200 in its credit.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

#include "data/decimal.h"

class QLineEdit;
class QWidget;

namespace kv {

class ClientDataSet;
class GrillaEdicion;
struct ValoresUsados;

// Where the windows that type voucher lines differ.
struct DiferenciasLineas {
  // The voucher editor: both grids clear every name on a new line, the local default third party is the NIT of
  // the last local line posted even when empty, the re-checks and totals on moving run once a grid was entered,
  // and the chart of the book opens on "?" and double click only (F9 is the window's).
  bool editor = false;
  // The posting review: the account locks no cell; a third party, concept or reference of one double quote
  // takes the last posted line's at once; the default third party is the last posted line's NIT; amounts from
  // base and percentage are cents from the exact product, whatever the voucher rounding; a line needs a debit or
  // a credit, and an amount without account is refused instead of dropped.
  bool revision = false;
  // Books that share one set of lines (each grid shows its book through a filter): whether the current line, or
  // the new one, is of the NIIF book. Each book's rules then act only on its own lines. Null: one book a set.
  std::function<bool()> linea_niif;
};

// The columns of the lines; the voucher's by default.
struct ColumnasLineas {
  QString clave = "ENCO_CONSEC";  // the header's key (the header's ENCO_CONSEC)
  QString item = "CODE_ITEM";
  QString cuenta = "CUEN_COD";
  QString tercero = "TERC_NIT";
  QString proyecto = "PROY_COD";
  QString centro = "CENT_COD";
  QString concepto = "CODE_CONCEPTO";
  QString referencia = "CODE_REFER";
  QString categoria = "CONC_COD";
  QString base = "CODE_BASE";
  QString porcentaje = "CODE_PORC";
  QString debito = "CODE_DEBITO";
  QString credito = "CODE_CREDITO";
  QString descontable = "CODE_DESCONTABLE";  // empty: the lines have none
};

class LineasComprobante : public QObject {
 public:
  LineasComprobante(bool niif, ClientDataSet* lineas, GrillaEdicion* grilla, QWidget* ventana,
                    DiferenciasLineas diferencias, ColumnasLineas columnas = {});

  const bool niif;
  ClientDataSet* const lineas;
  GrillaEdicion* const grilla;

  // The panel under the grid (any may be null).
  QLineEdit* ENomcuenta = nullptr;
  QLineEdit* ENomtercero = nullptr;
  QLineEdit* ENomcentro = nullptr;
  QLineEdit* ESaldocuenta = nullptr;
  QLineEdit* ESaldotercero = nullptr;
  QLineEdit* ESaldocentro = nullptr;
  QLineEdit* ETotdebitos = nullptr;
  QLineEdit* ETotcreditos = nullptr;
  QLineEdit* EDifdebito = nullptr;
  QLineEdit* EDifcredito = nullptr;

  // Configuration of the window.
  int redondeo = 0;                      // amounts from base and percentage: multiples of 10^redondeo
  bool mostrar_saldos = false;           // balances while typing
  bool porcentaje_inhabilitado = false;  // withholding accounts take no typed percentage
  bool filtrar_centros = false;          // NIIF centre names of branch 0 and the user's branch
  bool centros_de_agencia = false;       // a centre typed must be of branch 0 or the user's branch
  // A field of the voucher's header (ENCO_CONCEPTO, ENCO_REFER, ENCO_DESCONTABLE, ENCO_CONSEC, TERC_NIT).
  std::function<QVariant(const QString& campo)> cabecera;
  // Year and period (1 to 13) of the balances.
  std::function<std::pair<int, int>()> periodo;
  // A picker closed with a choice: the window takes it back as on its activation.
  std::function<void()> tomar_elecciones;
  // Shows the article or fixed-asset box ('I' or 'A'; empty hides it) and the document box.
  std::function<void(const QString& tipo)> caja_articulo;
  std::function<void(bool mostrar)> caja_documento;
  // Runs before the message of a line its checks refuse.
  std::function<void()> al_rechazar;

  // State of the book.
  int contador = 0;  // number of the last line
  QString ultimo_concepto, ultima_referencia;
  QString nit_defecto;     // third party of a new line of an account that asks for one
  bool revalidar = false;  // re-checks and totals when the cursor moves to another line

  // The cells of third party (7), project (3), centre (3), concept (10) and category (7) offer the values used
  // last in this book of this kind of window, the category then every code of `categorias`. A line posted
  // puts its values first.
  void ofrecer_listas(const QStringList& categorias);

  // The counter after the highest line stored for the voucher.
  void numerar(int consec);
  // A line in edit is posted when it has an account and cancelled without one; false when its checks refused
  // it (their message was shown and it stays in edit).
  bool grabar_pendiente();
  // The current line in edit: edited when it has an account, else a new one.
  void preparar_linea();
  // Writes a field of the current line and runs its rule, as if typed.
  void asignar(const QString& campo, const QVariant& valor);
  // F5 and the double click on an amount.
  void sugerir();
  void totales();
  void limpiar_diferencias();
  // Names and balances of the current line; with `revisar` the look-ups also give their messages.
  void mostrar_linea(bool revisar);

  QString texto(const QString& campo) const;

 private:
  void nueva_linea();
  void cambiado(const QString& campo);
  void columna_dejada(const QString& campo);
  void antes_grabar();
  void movido();
  void bloquear_celdas();
  void escribir(const QString& campo, const QVariant& valor);
  bool validar_cuenta(bool revisar);
  bool validar_tercero(bool preguntar);
  bool validar_centro(bool revisar);
  void validar_categoria();
  void calcular_montos(bool desde_base);
  void pedir_cuenta(const QString& inicial);
  void pedir_tercero();
  void pedir_centro();
  QString tabla_cuentas() const;
  bool propia() const;  // the current line is of this book
  void rechazar(const QString& mensaje);
  void saldo(QLineEdit* caja, const QString& procedimiento, const QVariantList& claves);

  QWidget* ventana_;
  DiferenciasLineas d_;
  const ColumnasLineas c_;
  QHash<QString, std::shared_ptr<ValoresUsados>> usados_;
  bool en_regla_ = false;
};

}  // namespace kv
