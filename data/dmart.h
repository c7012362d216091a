// The articles data module: what every document line asks about an article while it is typed. The line
// hands its own fields to these operations, which read the company database and write the answers back:
// typing "7701234" into an invoice line resolves the bar code to article A1 in unit CAJX12, its taxes fill
// the VAT and consumption fields, the price of 10 boxes on the customer's list (or on a better quantity
// scale of another list) fills the price, and the stock check decides whether the line may take them out.
// Refusals are message boxes and warnings go to the status bar, worded for the user; the answer tells the
// caller whether to go on. Database errors are thrown to the caller's central error handling.
#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "data/dataset.h"
#include "data/decimal.h"

namespace kv {

// A field of the caller's document line, e.g. {CDetalle, "LIPR_COD"}: the dataset (in edit or insert mode
// whenever the operation writes) and the field's name.
struct CampoLinea {
  ClientDataSet* ds = nullptr;
  QString nombre;

  QVariant valor() const;
  QString texto() const;
  Decimal decimal() const;
  // Writes the value only when it differs from the field's, so that an unchanged field is left alone.
  void poner(const QVariant& v) const;
};

class Transaction;

// The next automatic code of a new article and whether the codes it was counted from are all numbers.
struct CodigoArticulo {
  QString codigo;             // empty: the mode needs a group, subgroup or brand not chosen yet, or is "NO"
  bool alfanumerico = false;  // a code of the same kind is not a number: counted from 0
};

// What the article editor hands to its save: the row and what the article was when editing began.
struct EdicionArticulo {
  ClientDataSet* articulo = nullptr;  // the editor's row over ARTICULO (edited or with changes to apply)
  QString modulo_acceso;              // of the access test, option 0
  QString des_inicial, grupo_inicial, marca_inicial;
  std::function<void(const QString&)> aviso;  // the window's status panel
};

// What the new-article window hands to its save.
struct NuevoArticulo {
  ClientDataSet* articulo = nullptr;  // the inserted row, or the saved one back in edit mode
  bool primera = true;                // not replicated yet: the other companies get an insert
  QString modo;                       // "CODIFICAR CON NUMERACION CONSECUTIVA"
  int digitos = 0;
  std::function<void(const QString&)> aviso;
};

enum class Grabacion { Grabado, Rehusado, Fallido };

// What the composition window hands to its save: its five detail sets (pending rows, the equivalences
// unfiltered) and the product's row of settings over ARTICULO, all posted.
struct ComposicionProducto {
  QString producto;
  ClientDataSet* componentes = nullptr;
  ClientDataSet* equivalencias = nullptr;
  ClientDataSet* montaje = nullptr;
  ClientDataSet* mano_obra = nullptr;
  ClientDataSet* otros = nullptr;
  ClientDataSet* ajustes = nullptr;
  std::function<void(const QString&)> aviso;  // the window's status panel during the replication
};

// The article's columns the prices window edits besides its rows: minimum price, maximum price, largest discount.
struct ColumnasPrecios {
  QVariant precio_minimo, precio_maximo, descuento_maximo;
};

class Transaction;

// Applies the sets in the order given, between what `antes` and `despues` write, in ONE transaction. A refusal
// is told (by the set's own apply-error handler, else by the central one) and false is returned: nothing
// stored, every change still pending. Example: the groups window's new group and its two subgroups.
bool aplique_juntos(std::initializer_list<ClientDataSet*> sets, const std::function<void(Transaction&)>& antes = {},
                    const std::function<void(Transaction&)>& despues = {});

// --- what the satellites send to the other companies (members of the replication) ----------------------------
// Member R: the product's components replace the company's (empty percentage, waste and price as 0, an empty
// base flag as 'N'). Each row: item, quantity, unit, typed code, component, percentage, waste, base, price,
// no-multiply, ask, remove.
std::function<void(Transaction&)> paso_composicion(const QString& producto,
                                                   const std::vector<QVariantList>& componentes);
// What one packaging sends: unit, quantity factor, price factor.
struct Presentacion {
  QString unidad;
  QVariant factor_cantidad, factor_precio;
};
// Member U: the packagings of an article as the company holds them now: updated or inserted in the other
// company, and those the other company has beyond them deleted there (flags and warehouse stay its own).
std::function<void(Transaction&)> paso_presentaciones(const QString& articulo, const std::vector<Presentacion>& filas);
// Member B: the bar codes (code, description, unit) of an article: updated or inserted; none is deleted.
std::function<void(Transaction&)> paso_barras(const QString& articulo, const std::vector<QVariantList>& filas);
// Member C: the local row of the article's accounts replaces the company's (its NIIF row stays). The values
// in the order of columnas_cuentas_replicadas().
std::function<void(Transaction&)> paso_cuentas(const QString& articulo, const QVariantList& fila);
const QStringList& columnas_cuentas_replicadas();
// Member P of a price revision: each (list, new price) of the article written over the list's row.
std::function<void(Transaction&)> paso_revision_precios(const QString& articulo,
                                                        const QList<std::pair<int, Decimal>>& nuevos);

}  // namespace kv

class TfdmArt : public QObject {
 public:
  explicit TfdmArt(QObject* parent = nullptr);

  // --- hand-over fields between article windows ------------------------------------------------------------
  QString grupo_elegido;  // "Selecciona" of the groups window: group and subgroup
  QString subgrupo_elegido;
  QString lote_consulta;
  QString vence_lote_consulta;
  QString bodega_consulta;
  QString lista_historial;
  QString lista_precios_consulta;  // the price list whose history the prices window opens
  QString articulo_ventas_ano;
  QString criterio_busqueda_articulo;
  bool usa_decimales = true;  // the last validated article allows decimal quantities
  QString titulo_rotulos;
  bool sin_seleccion_multiple = false;
  QString lote_seleccion_articulos;  // the CONSOLIDE_ARTICULOS batch id the search's "Sel. varios" wrote

  // Scratch datasets of the article search and other windows; they run only the program's own statements.
  kv::ClientDataSet* QValidarti;
  kv::ClientDataSet* QBuscarti;

  // The time of day that price lists and their hours compare with (today is Tfdm::hoy); tests replace it.
  std::function<QTime()> hora = [] { return QTime::currentTime(); };

  // --- prices ------------------------------------------------------------------------------------------------
  // Sale price of one unit: the list of the moment, the line's list or the best quantity scale of the branch,
  // converted by the exchange rate, times the unit's price factor, rounded. The list field follows the list
  // that gave the price; the consumption field takes the list's (or the article's) consumption tax.
  kv::Decimal precio_articulo(const QString& articulo, const QString& unidad, const kv::CampoLinea& lista,
                              const kv::CampoLinea& consumo, kv::Decimal cantidad, int punto_venta, kv::Decimal tasa);
  // The same at a document's date: the list is only read, the list of the moment is not sought.
  kv::Decimal precio_articulo_fecha(const QString& articulo, const QString& unidad, int lista,
                                    const kv::CampoLinea& consumo, kv::Decimal cantidad, int punto_venta,
                                    kv::Decimal tasa, const QDate& fecha);
  // Point-of-sale documents: always the branch's list of the moment, no exchange rate; a scale's consumption
  // is the line's total.
  kv::Decimal precio_articulo_pos(const QString& articulo, const QString& unidad, int lista,
                                  const kv::CampoLinea& consumo, kv::Decimal cantidad, int punto_venta,
                                  const QDate& fecha);
  // Minimum and maximum sale prices of the unit for a sale document ("S": with taxes); 0 when none.
  kv::Decimal precio_minimov(const QString& articulo, const QString& unidad, const QString& con_impuestos,
                             kv::Decimal tasa, int tipo, const QString& prefijo, const QString& nit,
                             const QString& sucursal);
  kv::Decimal precio_maximov(const QString& articulo, const QString& unidad, const QString& con_impuestos,
                             kv::Decimal tasa, int tipo, const QString& prefijo, const QString& nit,
                             const QString& sucursal);
  kv::Decimal precio_minimo(const QString& articulo, const QString& unidad, const QString& con_impuestos,
                            kv::Decimal tasa);
  // The nearest multiple of 50 of monto × factor (monto itself when factor is 0); halfway goes to the
  // multiple of 100.
  kv::Decimal redondeo_a_cincuenta(kv::Decimal monto, kv::Decimal factor);
  int redondeo_articulo(const QString& articulo, int lista);
  // Largest discount percentage; 100 when unlimited.
  kv::Decimal descuento_articulo(const QString& articulo);
  // Cost (average, with VAT when iva_incluido is "S") and margin of a line.
  void utilidad_doc(const QString& articulo, const QString& unidad, const QDate& fecha, kv::Decimal cantidad,
                    kv::Decimal precio_neto, const kv::CampoLinea& costo, const kv::CampoLinea& utilidad,
                    const QString& iva_incluido);

  // --- stock and costs ---------------------------------------------------------------------------------------
  // True when the line may take the quantity out of the warehouse, after the configured reaction.
  bool existencia_insuficiente(const QString& articulo, const QString& bodega, const QDate& fecha, kv::Decimal cantidad,
                               const QString& unidad, bool reservas);
  kv::Decimal existencia_disponible(const QString& articulo, const QString& bodega, const QDate& fecha,
                                    const QString& unidad);
  kv::Decimal maximo_articulo(const QString& articulo, const QString& bodega, const QDate& fecha, kv::Decimal cantidad);
  kv::Decimal ultimo_costo(const QString& articulo, const QString& unidad, const QDate& fecha);
  kv::Decimal ultimo_costo_niif(const QString& articulo, const QString& unidad, const QDate& fecha);
  kv::Decimal costo_promedio(const QString& articulo, const QString& unidad, const QDate& fecha);
  kv::Decimal costo_promedio_niif(const QString& articulo, const QString& unidad, const QDate& fecha);
  kv::Decimal ultimo_costo_neg(const QString& articulo, const QString& unidad, const QDate& fecha);
  kv::Decimal costo_promedio_neg(const QString& articulo, const QString& unidad, const QDate& fecha);
  bool tiene_movimiento(const QString& articulo);
  // True when an inventory entry of the article must be refused (it is assembled automatically).
  bool entrada_ensamble_automatico(const QString& articulo);

  // --- taxes -------------------------------------------------------------------------------------------------
  void imptos_articulo(const QString& articulo, const kv::CampoLinea& iva, const kv::CampoLinea& consumo);
  void imptos_articulov(const QString& articulo, const kv::CampoLinea& iva, const kv::CampoLinea& consumo, int tipo,
                        const QString& prefijo, const QString& nit, const QString& sucursal);
  void imptos_articulovi(const QString& articulo, const kv::CampoLinea& iva, const kv::CampoLinea& consumo,
                         const kv::CampoLinea& ultraprocesados, const kv::CampoLinea& azucaradas, int tipo,
                         const QString& prefijo, const QString& nit, const QString& sucursal);
  void imptos_articuloc(const QString& nit, const QString& articulo, const kv::CampoLinea& iva,
                        const kv::CampoLinea& consumo, const kv::CampoLinea& ultraprocesados,
                        const kv::CampoLinea& azucaradas);
  void imptos_articuloimp(const QString& articulo, const kv::CampoLinea& iva, const kv::CampoLinea& consumo,
                          const kv::CampoLinea& arancel);

  // --- units, lots, price lists, warehouses --------------------------------------------------------------------
  void lista_unidades(const QString& articulo, QStringList& lista);
  void lista_unidadesv(const QString& articulo, QStringList& lista);
  // The articles declared equivalent to one, in the order they were declared.
  QStringList lista_equivalentes(const QString& articulo);
  void valide_unidad(const QString& articulo, const kv::CampoLinea& unidad);
  kv::Decimal factor_unidad(const QString& articulo, const QString& unidad);
  void lista_lotes(const QString& articulo, const QString& bodega, kv::Decimal cantidad, QStringList& lista);
  void lista_lotesv(const QString& articulo, const QString& bodega, kv::Decimal cantidad, QStringList& lotes,
                    QStringList& textos);
  void seleccione_lote(const QString& articulo, const QString& bodega, const kv::CampoLinea& cantidad,
                       const QString& unidad, QString& lote);
  kv::Decimal saldo_lote(const QString& articulo, const QString& bodega, const QString& lote);
  // False (after the message) when another lot of the warehouse expires before the chosen one.
  bool alerta_vencimiento_lote(const QString& articulo, const QString& bodega, const QDate& fecha, const QString& lote);
  bool bodega_lote(const QString& bodega);
  bool grupo_bodega(const QString& articulo, const QString& bodega);
  void stand_articulo(const QString& articulo, const QString& bodega, QString& stand);
  void lista_listas(const QString& articulo, const QString& vigentes, const QDate& fecha, QStringList& lista);

  // --- validation and look-ups ------------------------------------------------------------------------------
  // Resolves a typed code, bar code (or, in purchases, the supplier's code) into the line's fields; the
  // answer is true when the article is handled by lots.
  bool valide_articulo(const QString& codigo, const kv::CampoLinea& cod, const kv::CampoLinea& descripcion,
                       const kv::CampoLinea& unidad);
  bool valide_articulo_cmp(const QString& nit, const QString& codigo, const kv::CampoLinea& cod,
                           const kv::CampoLinea& descripcion, const kv::CampoLinea& unidad);
  bool valide_articulo_cotcmp(const QString& nit, const QString& codigo, const kv::CampoLinea& cod,
                              const kv::CampoLinea& descripcion, const kv::CampoLinea& unidad);
  bool existe_articulo(const QString& codigo);
  void desc_articulo(const QString& codigo, QString& texto);
  void descorta_articulo(const QString& codigo, QString& texto);
  void ingtercero_articulo(const QString& codigo, QString& texto);
  void control_existe_articulo(const QString& codigo, QString& texto);
  void barras_articulo(const QString& codigo, QString& texto);
  void estado_articulo(const QString& codigo, QString& texto);
  bool descvar_articulo(const QString& codigo);
  void mostrar_alerta_articulo(const QString& codigo, const QDate& fecha);
  // Weight (kilograms) and volume (cubic decimetres) of a quantity, into two floating-point fields.
  void peso_y_volumen(const QString& articulo, const QString& unidad, kv::Decimal cantidad, const kv::CampoLinea& peso,
                      const kv::CampoLinea& volumen);

  // --- the article master: what the article windows save, number, step through and delete -------------------
  // The module of the article windows' access tests: the running one, "INVENTARIO" for "CARTERA".
  static QString modulo_acceso();
  // The next code in a numbering mode ("SI", "GRUPO", "SUBGRUPO", "MARCA", "GRUPO-MARCA"): the classification's
  // codes followed by `digitos` digits one above the highest of its kind, e.g. group 01, 4 digits, highest
  // 010012 -> 010013. Read in the caller's transaction; no message.
  static kv::CodigoArticulo siguiente_codigo(kv::Transaction& t, const QString& modo, int digitos, const QString& grupo,
                                             const QString& subgrupo, const QString& marca);
  // The same for a window: a code of the kind that is not a number is told ("No se puede usar la opción de
  // codificación automática por usar códigos alfanuméricos").
  QString codigo_automatico(const QString& modo, int digitos, const QString& grupo, const QString& subgrupo,
                            const QString& marca);
  // The editor's save: access (option 0; refused: the changes are discarded), the medication reminders, the
  // row's changed columns applied, then the shop, the other companies and the warehouse service, each of which
  // may fail without undoing the save or stopping the next.
  kv::Grabacion grabe_articulo_editado(const kv::EdicionArticulo& e);
  // The new-article window's save (code, description and group required): applied with its code confirmed in
  // the same transaction (an automatic code another desk took moves on to the next free one, told in the
  // status bar), then replicated: an insert the first time, an update afterwards. False when refused or
  // failed (the message was shown).
  bool grabe_articulo_nuevo(kv::NuevoArticulo& n);
  // After the new article's F2: the warehouse service when configured, else the shop's product creation.
  void envie_articulo_nuevo(const QString& codigo);
  // Deletes the article and, with replication on, in every active company (each queued first).
  void borre_articulo(const QString& codigo, const std::function<void(const QString&)>& aviso = {});
  // The chosen articles as one new CONSOLIDE_ARTICULOS batch; its id.
  int consolide_articulos(const QStringList& codigos);
  // The article before or after (code, description) in code order or in description order (ties by code);
  // empty at either end.
  QString articulo_vecino(const QString& codigo, const QString& descripcion, bool por_codigo, bool siguiente);
  // The first article whose description comes after the text (letter case aside); empty when none.
  QString articulo_por_descripcion(const QString& texto);

  // --- the article's satellites ------------------------------------------------------------------------------
  // Stores one new numbered row of an article's detail table (a picture, an attached document) under the
  // article's highest item + 1, e.g. FOTOS_ARTICULO with items 1 and 2 gets item 3; another desk storing a row
  // of the same article at once makes this one take the next item. `tabla` and the columns are the program's
  // own names; the values are parameters. Returns the item; a refusal is thrown with nothing stored.
  // The composition's save: components, their equivalences (those of deleted components go with them), assembly
  // steps, labour, other processes and the product's settings (empty amounts as 0, the safety and factory
  // percentages only when given, the flags 'S' or 'N') in ONE transaction; then member R. False when refused
  // (told, nothing stored, every row still pending).
  bool grabe_composicion(const kv::ComposicionProducto& c);
  // The packagings' save: the rows and the article's default purchase unit (when given) in one transaction,
  // then member U with the packagings as stored. False when refused (told, nothing stored).
  bool grabe_presentaciones(const QString& articulo, kv::ClientDataSet* unidades, const QString& unidad_compra,
                            const std::function<void(const QString&)>& aviso = {});
  // The bar codes' save, then member B queued under the current row's code (the article's when none).
  bool grabe_barras(const QString& articulo, kv::ClientDataSet* barras,
                    const std::function<void(const QString&)>& aviso = {});
  // Both account rows of an article (local and NIIF) in one transaction or neither; then
  // Tfdm::cuentas_articulo_listas and member C with the local row.
  bool grabe_cuentas(const QString& articulo, kv::ClientDataSet* local, kv::ClientDataSet* niif,
                     const std::function<void(const QString&)>& aviso = {});
  int inserte_item_articulo(const QString& tabla, const QString& columna_item, const QString& articulo,
                            const QStringList& columnas, const QVariantList& valores);
  // The groups window's F2: the stored subgroups deleted in its grid (group, subgroup), then the groups' changes
  // (the database carries a group's new code to its stored subgroups), then the subgroups typed or changed, found
  // under their group's code as it is now, in ONE transaction. `subgrupos` holds every subgroup (no filter). A
  // refusal is told (by the set's own apply-error handler, else by the central one) and false is returned: nothing
  // stored, every change still pending.
  bool grabe_grupos(kv::ClientDataSet* grupos, kv::ClientDataSet* subgrupos,
                    const QList<QPair<QString, QString>>& subgrupos_borrados);
  // The prices window's store: the price rows' pending changes and the article's columns that changed (the
  // minimum price, the maximum price when given, the largest discount) in ONE transaction. A refusal is told
  // by the central handler (not by the rows' own apply-error handler) and false is returned: nothing stored,
  // every change still pending. Example: list 2 at 1,950 and a discount of 9 % go in together or not at all.
  bool grabe_precios_articulo(const QString& articulo, kv::ClientDataSet* precios, const kv::ColumnasPrecios& actuales,
                              const kv::ColumnasPrecios& iniciales);
  // The prices a revision accepted, every (list, new price) of the article in one transaction; a refusal is
  // thrown with none stored.
  void grabe_revision_precios(const QString& articulo, const QList<std::pair<int, kv::Decimal>>& nuevos);
  // Adds the article to each article list (LISTA_ARTICULOS) that does not hold it yet, every list in one
  // transaction; a refusal is thrown with none added.
  void agregue_a_listas(const QString& articulo, const QList<int>& listas);
  // The online shop's ids of a product created there: the product's and, when the shop gave one, its
  // variant's, in one transaction; a refusal is thrown with neither stored.
  void guarde_ids_tienda(const QString& articulo, qint64 producto, std::optional<qint64> variante);

 private:
  struct Variante;
  enum class Limite { MinimoVenta, MaximoVenta, Minimo };
  enum class Validacion { Documento, Compra, CotizacionCompra };
  kv::Decimal precio(const QString& articulo, const QString& unidad, int& lista, const kv::CampoLinea& consumo,
                     kv::Decimal cantidad, int punto_venta, kv::Decimal tasa, const Variante& v);
  kv::Decimal precio_limite(const QString& articulo, const QString& unidad, const QString& con_impuestos,
                            kv::Decimal tasa, int tipo, const QString& prefijo, const QString& nit,
                            const QString& sucursal, Limite limite);
  kv::Decimal costo(const char* procedimiento, const char* columna, const QString& articulo, const QString& unidad,
                    const QDate& fecha);
  kv::Decimal costo_neg(const char* columna, const QString& articulo, const QString& unidad, const QDate& fecha);
  bool validar(Validacion tipo, const QString& nit, const QString& codigo, const kv::CampoLinea& cod,
               const kv::CampoLinea& descripcion, const kv::CampoLinea& unidad);
  QVariant columna_articulo(const QString& codigo, const char* columna);
  void unidades(const char* procedimiento, const QString& articulo, QStringList& lista);
};

extern TfdmArt* fdmArt;
