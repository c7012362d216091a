// The accounting data module: the user's working period (year, month 0-11 or 12 for the adjustments period, day),
// dates composed inside it, the accounts of both charts (local "Dec.2649" CUENTAS and NIIF CUENTAS_NIIF), projects
// and cost centres, voucher numbers, the fields through which the accounting pickers hand back their choice, and
// storing the posting a user reviewed. Example: with the period February 2024, compone_fecha(31) is "20240229".
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "data/decimal.h"

namespace kv {
class ClientDataSet;

// What a line of a posting gets from a base and a percentage: a positive base goes to the debit, a negative one
// to the credit, each as |base| x percentage / 100 rounded to cents. Nothing when the percentage is not above 0
// or the base is 0.
struct ValoresLinea {
  Decimal debito, credito;
};
std::optional<ValoresLinea> valores_por_base(Decimal base, Decimal porcentaje);
// The line that balances a book with those totals (F5 of the posting review): the difference on the side
// that lacks it.
ValoresLinea valores_para_cuadrar(Decimal debitos, Decimal creditos);

// What a line of a voucher or a posting carries, for its checks.
struct LineaContable {
  QString cuenta, tercero, proyecto, centro;
  Decimal base, porcentaje, debito, credito;
  bool niif = false;
};

// What an account of either chart asks of its lines.
struct DatosCuenta {
  bool tercero = false;    // a third party (NIT)
  bool centro = false;     // a project and a cost centre
  bool retencion = false;  // a withholding: NIT, base and percentage
  QString tipo;            // 'N' normal, 'I' inventory, 'C' receivables/payables, 'A' fixed asset
  Decimal base_minima, porcentaje;
};

// The amounts a voucher line gets from its base and percentage: |base| x percentage / 100 rounded to a multiple
// of 10^n with halves to the even neighbour (n = 1: 25 -> 20, 35 -> 40; n = 0: 2.5 -> 2), on the debit for a
// positive base and on the credit for a negative one. Nothing when the percentage is not above 0 or the base is 0.
std::optional<ValoresLinea> valores_por_base_redondeo(Decimal base, Decimal porcentaje, int n);

// How a deletion of a voucher ended, for the window that asked it.
enum class ResultadoBorrado {
  Borrado,    // the voucher is gone with its lines of both books
  SinAcceso,  // the user may not delete vouchers (the caller closes)
  NoBorrado,  // made by another module, the user said No, or the database refused (each already told)
};

// The vouchers an approval by range marks as reviewed: one type, dates "yyyymmdd" compared as text (month 13
// included), and optionally one prefix (empty or "..." is every prefix), a range of numbers and a range of
// third parties found on the lines of either book. A range given by one end only is that single value.
struct RangoAprobacion {
  QString tipo, prefijo;
  QString fecha_desde, fecha_hasta;
  QString numero_desde, numero_hasta;
  QString nit_desde, nit_hasta;
};

// An account of either chart as the account windows hold it (the NIIF chart has no equivalence nor adjustment
// accounts).
struct CuentaEditada {
  QString codigo, nombre;
  QString tipo = "N";  // 'N' normal, 'I' inventory, 'C' receivables/payables, 'A' fixed asset
  bool tercero = false, centro = false, retencion = false, activa = true;
  Decimal porcentaje, base_minima;
  QString eqniif, fecha_bloqueo;
  QString ctajuste, ctacorreccion, ajusdb;
};

// A row of the standard chart of accounts (PUC) chosen in its browser.
struct FilaPuc {
  QString codigo, nombre, tercero, retencion, ctajuste, ctacorreccion, ajusdb;
};

// A depreciation run or a retirement as its window holds it, for Tfdmcnt::grabe_depreciacion.
struct Depreciacion {
  QString fecha;  // "yyyymmdd"
  QString tipo, prefijo, numero, concepto, referencia;
  QString libros;  // a run: 'C' local book only, 'N' NIIF only, 'A' both; a retirement: empty
  struct Unidad {
    QString activo;
    int unidades = 0;
  };
  std::vector<Unidad> unidades;  // a run's units or hours produced by the assets depreciated by units
};

// Whether a text may be an account code: 1 to 20 digits.
bool codigo_cuenta_valido(const QString& codigo);

// The books of a prepared posting: lines below item 100000 are the local book, from 100000 the NIIF book.
constexpr int kPrimerItemNiif = 100000;
inline bool es_item_niif(int item) { return item >= kPrimerItemNiif; }
}  // namespace kv

class Tfdmcnt : public QObject {
 public:
  explicit Tfdmcnt(QObject* parent = nullptr);

  // --- working period ------------------------------------------------------------------------------------
  QString ano_contable;           // year as digits; empty until an accounting window sets it
  int mes_contable = 0;           // 0 January ... 11 December, 12 adjustments
  int dia_contable = 1;           // day proposed for new vouchers
  std::array<QString, 15> meses;  // 1..14: "Enero" ... "Diciembre", "Ajustes", "Cierre"

  // "yyyymmdd" and "yyyy/mm/dd" inside the working period; a day past the month's end beeps and gives its last
  // day. The adjustments period is month 13.
  QString compone_fecha(int dia);
  QString compone_fecha_admin(int dia);
  // The user's period as stored in the user's row, read once (while ano_contable is empty); a user without one
  // starts at today's month.
  void cargue_periodo();
  // One month back (never before "ANO DE INICIO"/"MES DE INICIO") or forward; stored in the user's row.
  void mes_menos();
  void mes_mas();

  // --- hand-overs (the opener or picker writes, the reader clears) --------------------------------------
  QString cuenta_elegida, cuenta_inicial, cuenta_consulta, id_comprobante;
  QString tipo_comprobante;  // the voucher type the voucher search starts with
  QString centro_elegido, proyecto_elegido, plantilla_elegida, activo_elegido, concepto_elegido;
  QString norma_elegida, item_norma_elegido;  // NNIF_ID and NNID_ITEM of the standard item chosen
  bool eleccion_niif = false;
  QString nit_consulta;                    // the third party the NIIF balances hand to its ledger
  std::optional<kv::FilaPuc> puc_elegida;  // the standard row the PUC browser ended with OK on

  // --- accounts, centres, vouchers -------------------------------------------------------------------------
  // The name of an active account; an inactive one is told and gives no name.
  void nom_cuenta(const QString& cuenta, QString& nombre);
  void nom_cuenta_niif(const QString& cuenta, QString& nombre);
  // Whether lines may go to the account; a missing one may be created (the new-account window opens with the
  // code) when the user has the right and says so.
  bool valide_cuenta(const QString& cuenta);
  bool valide_cuenta_niif(const QString& cuenta);
  void nom_centro(const QString& proyecto, QString& nombre);
  void nom_subcentro(const QString& proyecto, const QString& centro, QString& nombre);
  bool valide_centro(const QString& proyecto, const QString& centro);
  // Whether the voucher exists; its key is left in id_comprobante.
  bool existe_ComContable(const QString& tipo, const QString& prefijo, const QString& numero);
  // The number check of the voucher windows: true goes on (the number may have moved to the first free one, or
  // id_comprobante holds the voucher the user chose to see); false means the caller clears the number.
  bool valide_NumComConta(const QString& tipo, const QString& prefijo, const QString& siguiente, QString& numero);
  void desc_activo(const QString& codigo, QString& descripcion);
  void padre(const QString& cuenta, QString& padre);
  kv::Decimal saldo_cuenta(const QString& cuenta, const QString& fecha);
  // The account's flags in its chart; nothing when it does not exist.
  std::optional<kv::DatosCuenta> datos_cuenta(const QString& cuenta, bool niif);
  // Why a line with an account may not be stored (its third party, base, percentage, centre or amount is
  // missing); empty when it may.
  QString revise_linea(const kv::LineaContable& linea);

  // --- account stores of both charts ---------------------------------------------------------------------
  // The standard chart the company uses: "TIPO DE PUC A UTILIZAR" COMERCIAL 1, OFICIAL 2, COOPERATIVO 3,
  // SERVICIOSP 4, anything else 5.
  int tipo_puc();
  // Whether the account has voucher lines or opening balances in its book (its line flags are then locked).
  bool cuenta_con_movimientos(bool niif, const QString& cuenta);
  // Creates one account (right 0 of CONTABILIDAD). A code that is not 1 to 20 digits, a missing name, a code
  // another desk stored first ("La cuenta <code> ya existe.") or any refusal of the database is told once nothing
  // is held, and throws kv::Abortar with nothing stored.
  void cree_cuenta(bool niif, const kv::CuentaEditada& cuenta);
  // Stores an edited account (right 0 of CONTABILIDAD) and, with `subcuentas`, gives its three line flags to every
  // account of the chart whose code begins with its code, except those with movements or opening balances, in one
  // transaction. Returns how many sub-accounts were left unchanged for that reason. Refusals as in cree_cuenta.
  int actualice_cuenta(bool niif, const kv::CuentaEditada& cuenta, bool subcuentas);
  // Creates the standard accounts of the codes with their parents (CREE_CUENTA_PUC), all in one transaction;
  // codes already in the chart are skipped. Returns how many accounts were created. A refusal is told and
  // throws kv::Abortar with nothing created.
  int cree_cuentas_puc(const QStringList& codigos);

  // --- a reviewed posting --------------------------------------------------------------------------------
  // Stores the reviewed entry of a document (its header row and its lines in both books) in one transaction: all
  // of it or nothing. The document's previous voucher stays until CONTABILIZA_PENDIENTE replaces it with the one
  // made from this entry, so a posting it refuses never leaves the document without a voucher. A refusal of the
  // database is reported and throws kv::Abortar with the datasets' changes still pending.
  void grabe_contabilizacion(kv::ClientDataSet& encabezado, kv::ClientDataSet& lineas);
  // --- vouchers of both books ------------------------------------------------------------------------------
  // Stores a voucher as a window holds it (header, local lines, NIIF lines) in one transaction and returns its
  // key. A voucher still without key takes one from CAMBIE_ID_COMPROBA and hands it to its lines. The number is
  // checked again under the lock of its prefix: on an automatic prefix a number another desk took meanwhile
  // becomes the first free one; a typed number taken is refused with "Comprobante <n> previamente registrado.".
  // The header is written on every store. A refusal is told, throws kv::Abortar and stores nothing; the datasets
  // keep their changes.
  int grabe_comprobante(kv::ClientDataSet& encabezado, kv::ClientDataSet& local, kv::ClientDataSet& niif);
  // The deletion protocol of every voucher window: option 32, a voucher made by another module refused
  // ("Debe utilizar la opcion <document> para borrar el comprobante"), the question, then the lines of both
  // books, the deleting user on the header (sello) and the header, in one transaction.
  // Deletes the unfinished voucher kept under key 0: lines of both books and header together, or nothing.
  void borre_comprobante_inconcluso();
  // The deletion protocol above; `pregunta`, when given, is the place's own question (type, prefix and number
  // follow it) in place of the standard one.
  kv::ResultadoBorrado borre_comprobante(int consec, int tiporef, const QString& tipo, const QString& prefijo,
                                         const QString& numero, bool sello = true, const QString& pregunta = {});

  // --- NIIF standards --------------------------------------------------------------------------------------
  // Stores the standards and their items as the window holds them, in one transaction. A refusal is reported
  // and throws kv::Abortar; the datasets keep their changes.
  void grabe_normas(kv::ClientDataSet& normas, kv::ClientDataSet& items);
  // Links a standard item to a NIIF account once; false when the account already had it.
  bool enlace_norma(const QString& cuenta, int norma, int item);

  // --- approval by range --------------------------------------------------------------------------------
  // The keys of the vouchers the range selects, every value bound as a parameter.
  std::vector<int> comprobantes_rango(const kv::RangoAprobacion& rango);
  // Marks each voucher reviewed with its own statement and only while it is not ('N' to 'S'), so a second run,
  // or another desk approving the same range at once, changes nothing twice and shows no lock error. `avance`
  // hears how many were gone through. Returns how many this call changed.
  int apruebe_comprobantes(const std::vector<int>& ids, const std::function<void(int hechos)>& avance = {});

  // Stores what the window changed in the projects and their centres, in one transaction: a centre another desk
  // added meanwhile stays. A project's new code carries its stored centres along; a project is deleted with the
  // centres the window deleted, and the database refuses it while another desk's centre remains. A refusal is
  // reported once the transaction is rolled back and throws kv::Abortar; the datasets keep their changes.
  void grabe_centros(kv::ClientDataSet& proyectos, kv::ClientDataSet& centros);

  // --- fixed assets ------------------------------------------------------------------------------------------
  // The hand-overs of the asset windows (the reader clears them; the editing window keeps activo_elegido).
  QString grupo_elegido, subgrupo_elegido;
  // The last day of the working month ("28" ... "31").
  QString ultimo_dia_mes() const { return ultimo_dia(); }
  // The asset's value in the local book (niif false) or the NIIF book at a date "yyyymmdd", the date's own runs
  // and revisions included (ACTIVO_VALOR, ACTIVO_VALOR_NIIF).
  kv::Decimal valor_activo(const QString& codigo, const QString& fecha, bool niif);
  // Stores a new or edited asset as its window holds it (ACTIVOS_FIJOS) in one transaction. A missing code or
  // description, an account of either book that valide_cuenta / valide_cuenta_niif refuses, a code another desk
  // took, or any refusal of the database is told once nothing is held, and throws kv::Abortar; the dataset keeps
  // its changes.
  void grabe_activo(kv::ClientDataSet& activo);
  // Deletes an asset with its centre split and its documents, in one transaction. An asset with value revisions,
  // depreciation or units of a run, or voucher lines on an asset account is refused, saying why, and nothing is
  // deleted; so is one the database still refuses (a production machine). False when nothing was deleted.
  bool borre_activo(const QString& codigo);
  // Stores what the group window changed in the groups and their subgroups, in one transaction: a group's new
  // code takes its subgroups and assets along; a group is deleted with the subgroups the window deleted. Refusals
  // as in grabe_activo.
  void grabe_grupos(kv::ClientDataSet& grupos, kv::ClientDataSet& subgrupos);
  // Stores an asset's centre split (ACTIVOS_CENTROS rows of the dataset): only when every project-centre pair
  // exists (valide_centro) and the percentages make 100, or no row is left. Refusals as in grabe_activo.
  void grabe_centros_activo(const QString& codigo, kv::ClientDataSet& centros);
  // Attaches a PDF to an asset under its highest item + 1 and returns that item; two desks attaching at once get
  // consecutive items. Data that is not a PDF, a missing asset or title, or a refusal is told and throws
  // kv::Abortar with nothing stored.
  int agregue_documento_activo(const QString& codigo, const QString& nombre, const QByteArray& pdf);
  void borre_documento_activo(const QString& codigo, int item);
  // Stores a depreciation run or a retirement in one transaction: its key from CAMBIE_ID_DEPRECIA, its voucher
  // number taken under the lock of its prefix (an automatic prefix moves a number another desk took to the first
  // free one and the prefix's counter past it; a typed number taken is refused with "Comprobante <n> previamente
  // registrado."), the row, its unit rows, and the database's computation of its detail and voucher
  // (DEPRECIACION_CONTABILICE), which refuses a second run of a month and book. Returns the key; `d.numero` holds
  // the number stored. A missing voucher reference or date, or any refusal, is told once nothing is held and
  // throws kv::Abortar with nothing stored.
  int grabe_depreciacion(kv::Depreciacion& d);
  // Stores an asset's value revisions as the window holds them (ACTIVOS_FIJOS_VALOR rows of the dataset) in one
  // transaction, each new or changed revision with its voucher number taken as above and its voucher made again
  // by the database (ACTIVO_VALOR_CONTABILICE); a deleted revision takes its voucher along. Refusals as above; the
  // dataset keeps its changes.
  void grabe_valores_activo(kv::ClientDataSet& valores);
  // Deletes a run or retirement with its detail, its unit rows and its voucher in one transaction: option 32 of
  // CONTABILIDAD (voucher deletion) and the lock dates of the books its voucher has lines in are tested first,
  // then the user is asked "Desea borrar definitivamente la depreciación <type> <prefix> <number>?". False when
  // nothing was deleted (each reason told).
  bool borre_depreciacion(int id);

 private:
  bool valide(bool niif, const QString& cuenta);
  void nombre(bool niif, const QString& cuenta, QString& nombre);
  QString ultimo_dia() const;
  void guarde_periodo();
};
