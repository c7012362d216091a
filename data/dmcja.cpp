#include "data/dmcja.h"

#include <QScopeGuard>
#include <algorithm>
#include <chrono>
#include <map>
#include <tuple>

#include "data/dm.h"
#include "data/dmbnc.h"
#include "data/dmcar.h"
#include "data/errores.h"
#include "data/numeracion.h"
#include "data/reglas_recibo.h"
#include "data/unidad_trabajo.h"
#include "data/ventanas.h"
#include "platform/dialogos.h"

namespace {
const kv::TablaInterfaz kCaja{"INTERFAZ_CAJA", "INCJ_ID", "INCJ_NOMBRE"};

// The withholdings and financial discount of a paid document's row and of the receipt, in kv::Deducciones order.
const char* const kDeduccionesDetalle[] = {"RCDE_RTFTE", "RCDE_RTIVA", "RCDE_RTICA", "RCDE_RCREE", "RCDE_DTOF"};
const char* const kDeduccionesRecibo[] = {"RECA_RTFTEMONTO", "RECA_RTIVAMONTO", "RECA_RTICAMONTO", "RECA_RTCREEM",
                                          "RECA_DTOF"};

// The payment document in the register: still there when no document took it out.
const char* kDocEnCaja =
    "SELECT FIRST 1 DPCA_MONTO, DPCA_FECHA, DPCA_TIPOENT, DPCA_IDENT FROM DOCUMENTOS_PAGO_CAJA "
    "WHERE FOPA_ID = ? AND DPCA_BANCO = ? AND DPCA_CUENTA = ? AND DPCA_NUMERO = ? AND CAJA_ID = ? "
    "AND DPCA_TIPOSAL = 0 AND DPCA_IDSAL = 0";
}  // namespace

Tfdmcja::Tfdmcja(QObject* parent) : QObject(parent) { setObjectName("fdmcja"); }

kv::Decimal Tfdmcja::efectivo_caja(int caja, const QDate& fecha, kv::Decimal monto) {
  auto f = kv::filas_leidas(fdm->Ketrova, "SELECT * FROM SALDO_EN_EFECTIVO(?, ?)", {caja, fecha.addDays(1)});
  kv::Decimal saldo = f.empty() ? kv::Decimal() : kv::decimal_de(f.front().value(0));
  if (fdm->configuracion("CAJA", "EGRESOS", "VALIDAR EFECTIVO EN CAJA") == "SI" && saldo < monto)
    kv::mostrar("El saldo de efectivo es insuficiente.");
  return f.empty() ? monto : saldo;
}

bool Tfdmcja::valide_doc_en_caja(int caja, int forma_pago, const QString& banco, const QString& cuenta,
                                 const QString& numero) {
  if (forma_pago == 1 || banco.isEmpty() || cuenta.isEmpty() || numero.isEmpty()) return false;
  return !kv::filas_leidas(fdm->Ketrova, kDocEnCaja, {forma_pago, banco, cuenta, numero, caja}).empty();
}

kv::Decimal Tfdmcja::monto_doc_en_caja(int caja, int forma_pago, const QString& banco, const QString& cuenta,
                                       const QString& numero, QDate* fecha) {
  auto f = kv::filas_leidas(fdm->Ketrova, kDocEnCaja, {forma_pago, banco, cuenta, numero, caja});
  if (f.empty()) return {};
  if (fecha) *fecha = f.front()[1].toDate();
  return kv::decimal_de(f.front()[0]);
}

kv::Decimal Tfdmcja::iva_doc_en_caja(int caja, int forma_pago, const QString& banco, const QString& cuenta,
                                     const QString& numero) {
  auto f = kv::filas_leidas(fdm->Ketrova, kDocEnCaja, {forma_pago, banco, cuenta, numero, caja});
  if (f.empty() || f.front()[2].toInt() != 61 || f.front()[3].toInt() == 0) return {};
  return kv::decimal_de(
      kv::valor_leido(fdm->Ketrova,
                      "SELECT FIRST 1 RCPA_IVAMONTO FROM RECIBOS_CAJA_PAGO WHERE RECA_ID = ? AND FOPA_ID = ? "
                      "AND RCPA_BANCO = ? AND RCPA_CUENTA = ? AND RCPA_NUMERO = ?",
                      {f.front()[3], forma_pago, banco, cuenta, numero}));
}

bool Tfdmcja::valide_bono(const QDate& fecha, kv::Decimal monto, QString& banco, QString& cuenta, QString& numero,
                          QDate& fecha_doc) {
  auto f = kv::filas_leidas(fdm->Ketrova, "SELECT BANCO, CUENTA, NUMERO, FECHA FROM VALIDE_BONO(?, ?)",
                            {fecha, QVariant::fromValue(monto)});
  if (f.empty()) return false;
  banco = kv::texto_valor(f.front()[0]);
  cuenta = kv::texto_valor(f.front()[1]);
  numero = kv::texto_valor(f.front()[2]);
  fecha_doc = f.front()[3].toDate();
  return true;
}

void Tfdmcja::valide_fecha_caja(int caja, QDate& fecha) {
  fdm->valide_fecha(fecha);
  QVariant bloqueo = kv::valor_leido(fdm->Ketrova, "SELECT CAJA_FECBLO FROM CAJAS WHERE CAJA_ID = ?", {caja});
  if (bloqueo.isNull() || !fecha.isValid()) return;
  QDate b = bloqueo.toDate();
  if (fecha < b) {
    kv::mostrar("La fecha indicada " + fecha.toString("yyyy/MM/dd") + " es anterior a la fecha de bloqueo de la caja " +
                QString::number(caja) + ": " + b.toString("yyyy/MM/dd"));
    fecha = b;
  }
}

int Tfdmcja::abre_interfaz(int tipo, const QString& prefijo, bool preguntar) {
  return kv::abre_interfaz_area(this, kCaja, tipo, prefijo, preguntar);
}

int Tfdmcja::contabilice_recibo(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::recibo, id_doc, id_interfaz, fecha);
}

int Tfdmcja::contabilice_reciprov(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::reciprov, id_doc, id_interfaz, fecha);
}

int Tfdmcja::contabilice_egreso(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::egreso, id_doc, id_interfaz, fecha);
}

int Tfdmcja::contabilice_trascaja(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::trascaja, id_doc, id_interfaz, fecha);
}

int Tfdmcja::contabilice_consignatj(int id_doc, int id_interfaz, const QDate& fecha) {
  return kv::contabilizar(kv::Contable::consignatj, id_doc, id_interfaz, fecha);
}

int Tfdmcja::contabilice_recicaja(int id_doc, const QString& prefijo, int id_interfaz, const QDate& fecha) {
  if (id_interfaz == 0) {
    QVariant menor = kv::valor_unico(
        fdm->Ketrova, "SELECT MIN(INCJ_ID) FROM INTERFAZ_CAJA WHERE TIDO_COD = 61 AND PREF_PRE = ?", {prefijo});
    if (menor.isNull()) {
      kv::mostrar("Interfaz de recibo no encontrada. No se contabilizará el recibo.");
      fdm->revisar_contabilizacion = false;
      return 0;
    }
    id_interfaz = menor.toInt();
  }
  return kv::contabilizar(kv::Contable::recicaja, id_doc, id_interfaz, fecha);
}

// --- storing a counter receipt ----------------------------------------------------------------------------------

namespace kv {

Deducciones deducciones_de_linea(const ClientDataSet& detalle, int i) {
  Deducciones r;
  for (int k = 0; k < 5; ++k) r.valor[k] = decimal_de(detalle.valor(i, kDeduccionesDetalle[k]));
  return r;
}

}  // namespace kv

namespace {

// Stands for the receipt's number in the messages written before it is taken.
const QString kNumeroPorTomar = QStringLiteral("\u0001");

// Stands for the number of the receipt's k-th deposit in those messages, as it is taken at the end too.
QString numero_deposito_por_tomar(int k) { return QStringLiteral("\u0002%1\u0002").arg(k); }

// A deposit the database made for one of the receipt's payment lines.
struct Deposito {
  int tipo;  // 71 bank deposit, 64 card deposit
  int id;
  QString prefijo;
};

// A refusal found inside the transaction: its message is shown once the transaction has let go of its locks.
struct Rechazo {
  QString mensaje;
};

[[noreturn]] void rechazar(const QString& mensaje) { throw Rechazo{mensaje}; }

// An interface the cashier has to be told of or asked for, found inside the transaction: asked once it is undone.
struct PreguntarInterfaz {
  int tipo;
  int cuenta;
  QString prefijo;
};

// While the flow applies the datasets, their own error reports stay quiet: a lock conflict is retried, and
// anything else is reported once by the flow.
class SinAvisos {
 public:
  explicit SinAvisos(std::initializer_list<kv::ClientDataSet*> ds) {
    for (auto* d : ds) {
      guardados_.emplace_back(d, std::move(d->error_actualizacion));
      d->error_actualizacion = nullptr;
    }
  }
  ~SinAvisos() {
    for (auto& [d, h] : guardados_) d->error_actualizacion = std::move(h);
  }
  SinAvisos(const SinAvisos&) = delete;
  SinAvisos& operator=(const SinAvisos&) = delete;

 private:
  std::vector<
      std::pair<kv::ClientDataSet*, std::function<void(kv::ClientDataSet&, const kv::DbError&, kv::TipoActualizacion)>>>
      guardados_;
};

// A posting left for after the commit because its interface asks for the review window.
struct Diferida {
  int tipo;
  int id;
  int id_contabilizacion;
  QString documento;
};

struct Posteo {
  QStringList mensajes;
  std::vector<Diferida> diferidas;
  bool revisar = false;
};

// The refusal of a posting among the document's errors, in place of the one recorded before.
void registre_error(kv::Transaction& t, int tipo, int id, int codigo, const QString& texto) {
  kv::ejecutar(t,
               "DELETE FROM ERRORES WHERE ERRO_TIPODOC = ? AND ERRO_IDDOC = ? AND ERRO_TIPOORI = ? "
               "AND ERRO_CODIGO = ?",
               {tipo, id, tipo, codigo});
  kv::ejecutar(t, "EXECUTE PROCEDURE REGISTRE_ERROR_CNT(?, ?, ?, ?, ?)", {tipo, id, tipo, codigo, texto.left(250)});
}

QString sin_contabilizar(const QString& documento, const QString& causa) {
  return documento + (documento.startsWith("La ") ? " quedó grabada" : " quedó grabado") +
         " sin contabilizar: " + causa;
}

// Prepares the posting of one document inside the flow's transaction and, unless it asks for the review, turns
// it into its voucher there too, numbered at the end of the store (NUMERE_RECIBO_CAJA). The entry is prepared as
// the voucher itself, so that nothing but the voucher is written to disk. An entry that has to outlive the store,
// to be reviewed or because its voucher was refused, is kept (GUARDE_CONTABILIZACION) as a pending entry that the
// review, or the next opening of the window, posts.
void contabilice_en(kv::Transaction& t, kv::Contable miembro, int id, int interfaz, const QDate& fecha,
                    const QString& documento, Posteo& posteo) {
  const int tipo = kv::miembro_contable(miembro).tipo;
  kv::valor_unico(t, "SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'CONTABILIZACION EN CURSO', 'S') FROM RDB$DATABASE");
  auto guarde = [&](int id_contabilizacion) {
    kv::ejecutar(t, "EXECUTE PROCEDURE GUARDE_CONTABILIZACION(?)", {id_contabilizacion});
  };
  kv::Contabilizacion c;
  if (auto fallo = kv::en_punto_de_guardado(
          t, "KV_CONTABILIZACION", [&] { c = kv::prepare_contabilizacion(t, miembro, id, interfaz, fecha); })) {
    registre_error(t, tipo, id, 91, *fallo);
    posteo.mensajes << sin_contabilizar(documento, *fallo);
    return;
  }
  posteo.mensajes << c.mensajes;
  posteo.revisar = c.revisar;
  if (c.id == 0) return;
  if (c.revisar) {
    guarde(c.id);
    posteo.diferidas.push_back({tipo, id, c.id, documento});
    return;
  }
  if (auto fallo = kv::en_punto_de_guardado(t, "KV_CONTABILIZACION", [&] {
        kv::ejecutar(t, "EXECUTE PROCEDURE CONTABILIZA_PENDIENTE(?, 'S')", {c.id});
      })) {
    guarde(c.id);
    registre_error(t, tipo, id, 90, *fallo);
    posteo.mensajes << sin_contabilizar(documento, *fallo);
  }
}

// CONTABILIZA_PENDIENTE in a transaction of its own, for an entry prepared by a committed document. A refusal is
// kept among the document's errors; false when the entry is still pending.
bool termine_contabilizacion(int tipo, int id, int id_contabilizacion, const QString& documento, int intentos,
                             QStringList& mensajes) {
  try {
    kv::UnidadTrabajo(fdm->Ketrova, {.intentos = intentos}).ejecutar([&](kv::UnidadTrabajo& u) {
      // The entry's row is the lock: desks finishing the same entry at once (each counter does when it starts)
      // take it one after another, and a later one finds it turned into its voucher and leaves that voucher be.
      const auto entrada = u.bloquee_en_su_turno(
          "SELECT CNTB_PROCESADO FROM CONTABILIZACION WHERE CNTB_ID = ? WITH LOCK", {id_contabilizacion});
      if (!entrada.empty() && kv::texto_valor(entrada[0][0]).trimmed() == "S") return;
      kv::contabiliza_pendiente(u.t(), id_contabilizacion);
    });
    return true;
  } catch (const kv::DbError& e) {
    if (e.es_conflicto()) {
      mensajes << sin_contabilizar(documento, "otra caja estaba contabilizando al mismo tiempo.");
      return false;
    }
    const QString causa = kv::anotar_y_traducir(e);
    kv::Transaction t(fdm->Ketrova);
    registre_error(t, tipo, id, 90, causa);
    t.commit();
    mensajes << sin_contabilizar(documento, causa);
    return false;
  }
}

[[noreturn]] void mostrar_y_abortar(const QString& mensaje) {
  kv::mostrar(mensaje);
  throw kv::Abortar();
}

// The counter's F2: the checks without the database, then one unit of work that runs the steps of kPasos in
// order, each a function of its own, and after the commit the review of the postings that asked for it.
class GrabacionReciboCaja {
 public:
  GrabacionReciboCaja(Tfdmcja& modulo, DocumentoReciboCaja& doc)
      : m_(modulo), doc_(doc), r(*doc.recibo), p(*doc.pagos), d(*doc.detalle), c(*doc.cruces) {}

  int grabe();

  // One step of the flow: its name, as the tests' hook and pasos_recibo_caja() know it, and what it does.
  struct Paso {
    const char* nombre;
    void (GrabacionReciboCaja::*hacer)(kv::UnidadTrabajo& u);
    bool con_factura = false;     // runs, and is named, only when the receipt pays an invoice
    bool se_nombra = false;       // names itself (in each of its turns, or after its messages)
    bool tras_confirmar = false;  // runs after the commit, once the receipt is stored
  };
  static const std::vector<Paso> kPasos;

 private:
  // What can be checked without the database. A refusal is told and ends F2 (kv::Abortar).
  void revise_sin_base();
  // The cashier removed every line: one cash line is prepared for the money handed over, and the next F2 stores
  // it (kv::Abortar).
  [[noreturn]] void prepare_linea_de_efectivo();
  // The deductions the rows and the receipt's header hold: each attempt starts from what was asked, and a refused
  // F2 leaves them as the cashier saw them.
  void poner_deducciones(const kv::Deducciones& aplicadas);
  // What the receipt showed before F2, put back however it ends.
  void restaure();
  // The interfaces the receipt and its deposits post with are read by the store's own transaction, as the key is.
  // One that needs the cashier (none to tell of, several to choose among, or one numbered 0) is asked with the
  // transaction undone, through abre_interfaz as always; F2 then starts again with the answer kept here, by
  // document type, bank account and prefix.
  int interfaz(kv::Transaction& t, int tipo, int cuenta, const QString& pref);

  // The steps, in the order of kPasos.
  void busque_interfaz(kv::UnidadTrabajo& u);
  void tome_clave(kv::UnidadTrabajo& u);
  void bloquee_factura(kv::UnidadTrabajo& u);
  void revise_saldo(kv::UnidadTrabajo& u);
  void escriba_recibo(kv::UnidadTrabajo& u);
  void escriba_detalle(kv::UnidadTrabajo& u);
  void escriba_cruces(kv::UnidadTrabajo& u);
  void escriba_formas_de_pago(kv::UnidadTrabajo& u);
  void escriba_pagos(kv::UnidadTrabajo& u);
  void contabilice_el_recibo(kv::UnidadTrabajo& u);
  void contabilice_las_consignaciones(kv::UnidadTrabajo& u);
  void tome_numero(kv::UnidadTrabajo& u);
  void confirme(kv::UnidadTrabajo& u);
  void revise_contabilizaciones(kv::UnidadTrabajo& u);

  Tfdmcja& m_;
  DocumentoReciboCaja& doc_;
  kv::ClientDataSet& r;
  kv::ClientDataSet& p;
  kv::ClientDataSet& d;
  kv::ClientDataSet& c;
  int fila_recibo = 0;

  int factura = 0;
  QString pref_factura, num_factura;
  // The rows of the paid invoice, with what they take off it: the applied amount, and the withholdings and discount
  // they ask for, which the store may reduce to what the invoice still has when another desk took them meanwhile.
  std::vector<int> filas_factura;
  kv::Decimal abono_factura;
  std::vector<kv::Deducciones> pedidas;
  kv::Deducciones pedidas_recibo, pedidas_factura;
  kv::Decimal abono, exedente, monto;
  QDate fecha;

  QString prefijo;
  int id = 0;
  // What the receipt showed before F2: each attempt starts from it again, and a refused F2 leaves it as it was.
  QString numok;
  QVariant numero;
  bool numerar = false;
  bool guardado = false;
  std::map<std::tuple<int, int, QString>, int> respondidas;

  // What one attempt found: the postings' messages and deferred reviews, the withholding it took less of, another
  // desk having taken it (told once the receipt is stored), and the deposits the database made.
  Posteo posteo;
  bool revisar_recibo = false;
  QString reducidas;
  std::vector<Deposito> depositos;
};

const std::vector<GrabacionReciboCaja::Paso> GrabacionReciboCaja::kPasos = {
    {.nombre = "interfaz", .hacer = &GrabacionReciboCaja::busque_interfaz},
    {.nombre = "clave", .hacer = &GrabacionReciboCaja::tome_clave},
    {.nombre = "factura", .hacer = &GrabacionReciboCaja::bloquee_factura, .con_factura = true, .se_nombra = true},
    {.nombre = "saldo", .hacer = &GrabacionReciboCaja::revise_saldo, .con_factura = true},
    {.nombre = "recibo", .hacer = &GrabacionReciboCaja::escriba_recibo},
    {.nombre = "detalle", .hacer = &GrabacionReciboCaja::escriba_detalle},
    {.nombre = "cruces", .hacer = &GrabacionReciboCaja::escriba_cruces},
    {.nombre = "formas de pago", .hacer = &GrabacionReciboCaja::escriba_formas_de_pago, .con_factura = true},
    {.nombre = "pagos", .hacer = &GrabacionReciboCaja::escriba_pagos},
    {.nombre = "contabilizacion", .hacer = &GrabacionReciboCaja::contabilice_el_recibo},
    {.nombre = "consignaciones", .hacer = &GrabacionReciboCaja::contabilice_las_consignaciones},
    {.nombre = "numero", .hacer = &GrabacionReciboCaja::tome_numero, .se_nombra = true},
    {.nombre = "confirmar", .hacer = &GrabacionReciboCaja::confirme},
    {.nombre = "revision",
     .hacer = &GrabacionReciboCaja::revise_contabilizaciones,
     .se_nombra = true,
     .tras_confirmar = true},
};

const kv::PasosFlujo& pasos_flujo_recibo() {
  static const kv::PasosFlujo pasos([] {
    QStringList n;
    for (const auto& p : GrabacionReciboCaja::kPasos) n << QString::fromUtf8(p.nombre);
    return n;
  }());
  return pasos;
}

void GrabacionReciboCaja::revise_sin_base() {
  if (r.decimal("RECA_MONTO").esCero()) mostrar_y_abortar("El monto del recibo no puede ser cero.");
  if (r.texto("TERC_NIT").trimmed().isEmpty()) mostrar_y_abortar("Debe indicar un tercero para el recibo.");
  if (d.registros() > 0 && r.es_nulo("COBR_COD")) mostrar_y_abortar("Debe indicar un Cobrador para el recibo.");

  factura = doc_.id_factura;
  for (int i = 0; i < d.registros(); ++i) {
    if (d.valor(i, "RCDE_TIPODOC").toInt() != 31) continue;
    if (factura == 0) factura = d.valor(i, "RCDE_IDDOC").toInt();
    if (d.valor(i, "RCDE_IDDOC").toInt() != factura) continue;
    pref_factura = kv::texto_valor(d.valor(i, "RCDE_PREFIJO"));
    num_factura = kv::texto_valor(d.valor(i, "RCDE_NUMERO"));
    d.ir_a(i);
    filas_factura.push_back(d.fila_actual());
    abono_factura += kv::decimal_de(d.valor(i, "RCDE_ABONO"));
    pedidas.push_back(kv::deducciones_de_linea(d, i));
  }
  for (int k = 0; k < 5; ++k) pedidas_recibo.valor[k] = r.decimal(kDeduccionesRecibo[k]);
  for (const auto& pe : pedidas)
    for (int k = 0; k < 5; ++k) pedidas_factura.valor[k] += pe.valor[k];
  abono = d.suma("RCDE_ABONO");
  exedente = r.decimal("RECA_EXEDENTE");
  if (auto error = kv::revise_exedente(abono, exedente)) mostrar_y_abortar(*error);
  monto = abono + exedente;

  // Lines without amount are not stored; a payment document needs its bank, account and number.
  for (int i = p.registros() - 1; i >= 0; --i) {
    p.ir_a(i);
    if (p.decimal("RCPA_MONTO").esCero()) p.borrar();
  }
  for (int i = 0; i < p.registros(); ++i) {
    if (p.valor(i, "FOPA_ID").toInt() <= 1) continue;
    for (const char* campo : {"RCPA_BANCO", "RCPA_CUENTA", "RCPA_NUMERO"})
      if (kv::texto_valor(p.valor(i, campo)).trimmed().isEmpty())
        mostrar_y_abortar("Debe digitar los datos completos de la forma de pago");
  }
  fecha = r.valor("RECA_FECHA").toDate();
  if (p.registros() == 0) prepare_linea_de_efectivo();
  // What a line shows is what is stored: lines that do not add up are refused, never corrected.
  if (p.suma("RCPA_MONTO") != monto)
    mostrar_y_abortar("La suma de las formas de pago debe ser igual al monto recibido.");
  // The NIIF rule is read before anything is locked: a setting that is not a number stops here, with its message.
  fdm->configuracion_entera("CONTABILIDAD", "GENERAL", "ANO BALANCE DE APERTURA NIIF");
}

void GrabacionReciboCaja::prepare_linea_de_efectivo() {
  if (!doc_.recibido || doc_.recibido->esCero()) throw kv::Abortar();
  kv::Decimal neto = factura ? fdmcar->saldo_doc_cartera(31, factura, fecha) : abono;
  kv::MontosRecibo mr = kv::montos_recibo(neto, exedente, *doc_.recibido);
  if (!mr.cancela) kv::mostrar("Advertencia: se hará abono parcial a la factura.");
  if (d.registros() == 1) {
    d.primero();
    d.editar();
    d.set_valor("RCDE_ABONO", QVariant::fromValue(mr.abono));
    d.grabar();
  }
  r.primero();
  r.editar();
  r.set_valor("RECA_EXEDENTE", QVariant::fromValue(mr.exedente));
  r.set_valor("RECA_MONTO", QVariant::fromValue(mr.monto));
  r.set_valor("RECA_CONC", kv::concepto_recibo(mr.cancela, pref_factura, num_factura));
  r.grabar();
  p.agregar();
  p.set_valor("RECA_ID", r.valor("RECA_ID"));
  if (p.es_nulo("RCPA_ITEM")) p.set_valor("RCPA_ITEM", 1);
  p.set_valor("FOPA_ID", 1);
  p.set_valor("RCPA_FECHA", QDate::currentDate());
  p.set_valor("RCPA_ANULADO", "N");
  p.set_valor("RCPA_TRANSMIT", "N");
  p.set_valor("RCPA_MONTO", QVariant::fromValue(mr.monto));
  p.grabar();
  throw kv::Abortar();
}

void GrabacionReciboCaja::poner_deducciones(const kv::Deducciones& aplicadas) {
  kv::Deducciones quedan = aplicadas;
  for (size_t j = 0; j < filas_factura.size(); ++j)
    for (int k = 0; k < 5; ++k) {
      const kv::Decimal v = std::min(pedidas[j].valor[k], quedan.valor[k]);
      quedan.valor[k] -= v;
      d.set_valor_fila(filas_factura[j], kDeduccionesDetalle[k], QVariant::fromValue(v));
    }
  for (int k = 0; k < 5; ++k)
    r.set_valor_fila(fila_recibo, kDeduccionesRecibo[k],
                     QVariant::fromValue(pedidas_recibo.valor[k] - pedidas_factura.valor[k] + aplicadas.valor[k]));
}

void GrabacionReciboCaja::restaure() {
  r.set_valor_fila(fila_recibo, "NUMOK", numok);
  if (!guardado) r.set_valor_fila(fila_recibo, "RECA_NUMERO", numero);
  if (!guardado && factura != 0) poner_deducciones(pedidas_factura);
}

int GrabacionReciboCaja::interfaz(kv::Transaction& t, int tipo, int cuenta, const QString& pref) {
  if (auto it = respondidas.find({tipo, cuenta, pref}); it != respondidas.end()) return it->second;
  const auto filas =
      tipo == 71 ? fdmbnc->interfaces(tipo, cuenta, pref, &t) : kv::interfaces(kCaja, tipo, pref, -1, &t);
  if (filas.size() != 1 || filas.front().first == 0) throw PreguntarInterfaz{tipo, cuenta, pref};
  return filas.front().first;
}

void GrabacionReciboCaja::busque_interfaz(kv::UnidadTrabajo& u) {
  if (doc_.id_interfaz == 0) doc_.id_interfaz = interfaz(u.t(), 61, -1, prefijo);
}

// The key is taken by the store's own transaction (a transaction of its own would be one more commit on disk for
// every receipt); a sequence is not undone, so a failed store keeps it for the next F2 all the same, but for one
// that the connection's fall left not stored (DocumentoGrabado::olvidar_clave).
void GrabacionReciboCaja::tome_clave(kv::UnidadTrabajo& u) {
  if (id == 0) {
    id = kv::valor_unico(u.t(), "EXECUTE PROCEDURE CAMBIE_ID_RECICAJA").toInt();
    r.set_valor_fila(fila_recibo, "RECA_ID", id);
  }
  // Nested rows take the receipt's key; lines are numbered 1, 2, ... in the order the cashier sees them.
  for (kv::ClientDataSet* ds : {&p, &d, &c}) {
    const QString item = ds == &p ? "RCPA_ITEM" : ds == &d ? "RCDE_ITEM" : "RCCR_ITEM";
    for (int i = 0; i < ds->registros(); ++i) {
      ds->ir_a(i);
      ds->set_valor_fila(ds->fila_actual(), "RECA_ID", id);
      ds->set_valor_fila(ds->fila_actual(), item, i + 1);
    }
  }
}

// The invoice row stays locked until the commit: a second desk collecting it waits, then reads the balance this
// receipt left. A statement that meets another desk's lock on a counter or on the invoice waits, and is told of a
// conflict once that desk commits. Only the statement is undone, so it alone is tried again in the same
// transaction: read committed now sees that desk's version. Each desk keeps its place in the queue instead of
// starting over.
void GrabacionReciboCaja::bloquee_factura(kv::UnidadTrabajo& u) {
  uint64_t n = 0;
  u.en_su_turno("factura", [&] {
    n = doc_.recibido
            ? kv::ejecutar(u.t(), "UPDATE FACTURAS SET FACT_RECIBIDO = ? WHERE FACT_ID = ?",
                           {QVariant::fromValue(*doc_.recibido), factura})
            : kv::ejecutar(u.t(), "UPDATE FACTURAS SET FACT_RECIBIDO = FACT_RECIBIDO WHERE FACT_ID = ?", {factura});
  });
  if (n == 0) rechazar("No se encontró el documento indicado.");
}

// What the rows already stored leave of the invoice, read with its row locked: its gross balance and the
// withholdings and discount (this one only up to its date) that no document has taken yet. What this desk read as
// pending and another took meanwhile is not taken twice.
void GrabacionReciboCaja::revise_saldo(kv::UnidadTrabajo& u) {
  auto s = kv::filas(u.t(),
                     "SELECT S.BRUTO, S.RTFTE, S.RTIVA, S.RTICA, S.RCREE, IIF(O.MVCL_DTOFFECHA < ?, 0, S.DTOF) "
                     "FROM SALDO_MOVCLI(31, ?, NULL) S "
                     "LEFT JOIN MOVIMIENTO_CLIENTES O ON O.MVCL_TIPOREF = 31 AND O.MVCL_IDREF = ? "
                     "AND O.MVCL_TIPOMOV = 31 AND O.MVCL_IDMOV = ? AND O.MVCL_ITEMMOV = 0",
                     {fecha, factura, factura, factura});
  const kv::Decimal bruto = s.empty() ? kv::Decimal() : kv::decimal_de(s[0][0]);
  if (bruto <= kv::Decimal()) rechazar("Documento totalmente cancelado.");
  kv::Deducciones pendientes;
  for (int k = 0; k < 5; ++k) pendientes.valor[k] = kv::decimal_de(s[0][1 + k]);
  const QString visible_factura = kv::numero_visible(pref_factura, num_factura);
  const kv::DeduccionesRecibo deducciones =
      kv::deducciones_recibo(pedidas_factura, doc_.deducciones_leidas, pendientes, visible_factura);
  if (deducciones.rechazo) rechazar(*deducciones.rechazo);
  poner_deducciones(deducciones.aplicadas);
  kv::Decimal deducible, credito = abono_factura;
  for (int k = 0; k < 5; ++k) {
    deducible += std::max(pendientes.valor[k], kv::Decimal());
    credito += deducciones.aplicadas.valor[k];
  }
  const QString otra_caja = "El saldo de la factura " + visible_factura +
                            " es ahora %1: otra caja le aplicó un pago mientras se grababa este recibo";
  if (credito > bruto) rechazar(otra_caja.arg((bruto - deducible).toGrouped(2)) + ". Lea de nuevo la factura.");
  if (deducciones.reducidas)
    reducidas = otra_caja.arg((bruto - deducible - abono_factura).toGrouped(2)) +
                ", y este recibo aplicó solo lo que le quedaba: " +
                kv::deducciones_reducidas(pedidas_factura, deducciones.aplicadas) + ".";
  const bool cancela = credito >= bruto;
  if (exedente < kv::Decimal() && !cancela)
    rechazar("Excedente no válido: " + exedente.toGrouped(2) +
             ". Solo se perdonan los centavos cuando se paga toda la factura.");
  r.set_valor_fila(fila_recibo, "RECA_CONC", kv::concepto_recibo(cancela, pref_factura, num_factura));
}

// The prefix row is the receipts' counter, which every desk of the prefix waits for, and the voucher prefix's row
// the vouchers' one: both are taken last, right before the commit, so that a desk holds them only for that moment.
// Until then a new receipt is written waiting for its number (NUMOK 'P', a provisional number of its own) and its
// voucher with a provisional number too; a number already confirmed is stored as it stands.
void GrabacionReciboCaja::escriba_recibo(kv::UnidadTrabajo& u) {
  r.set_valor_fila(fila_recibo, "NUMOK", numerar ? "P" : numok);
  r.set_valor_fila(fila_recibo, "RECA_NUMERO", numero);
  r.aplicar_cambios(u.t());
}

void GrabacionReciboCaja::escriba_detalle(kv::UnidadTrabajo& u) { d.aplicar_cambios(u.t()); }

void GrabacionReciboCaja::escriba_cruces(kv::UnidadTrabajo& u) {
  if (c.cambios_pendientes() > 0) c.aplicar_cambios(u.t());
}

// An invoice that already has its payment forms (an earlier receipt, a cash sale) keeps them.
void GrabacionReciboCaja::escriba_formas_de_pago(kv::UnidadTrabajo& u) {
  if (!kv::filas(u.t(), "SELECT FIRST 1 1 FROM FACTURAS_CONTADO_PAGO WHERE FCNT_ID = ?", {factura}).empty()) return;
  for (int i = 0; i < p.registros(); ++i)
    kv::ejecutar(
        u.t(),
        "INSERT INTO FACTURAS_CONTADO_PAGO (FCNT_ID, FCNP_ITEM, FOPA_ID, FCNP_BANCO, FCNP_CUENTA, "
        "FCNP_NUMERO, FCNP_FECHA, FCNP_MONTO, FCNP_ANULADO, FCNP_CERRADO) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'N', 'S')",
        {factura, p.valor(i, "RCPA_ITEM"), p.valor(i, "FOPA_ID"), p.valor(i, "RCPA_BANCO"), p.valor(i, "RCPA_CUENTA"),
         p.valor(i, "RCPA_NUMERO"), p.valor(i, "RCPA_FECHA"), p.valor(i, "RCPA_MONTO")});
}

// A payment deposited straight into a bank names the receipt by its provisional number until the end.
void GrabacionReciboCaja::escriba_pagos(kv::UnidadTrabajo& u) { p.aplicar_cambios(u.t()); }

// The messages name the receipt by its number, known only at the end: they carry a mark in its place.
void GrabacionReciboCaja::contabilice_el_recibo(kv::UnidadTrabajo& u) {
  const QString documento_provisional =
      "El recibo " + (numerar ? kNumeroPorTomar : kv::numero_visible(prefijo, r.texto("RECA_NUMERO")));
  contabilice_en(u.t(), kv::Contable::recibo, id, doc_.id_interfaz, fecha, documento_provisional, posteo);
  revisar_recibo = posteo.revisar;
}

// Deposits the database made for payment forms that go straight into a bank. Like the receipt, each takes its
// number at the end: the messages name it by a mark until then.
void GrabacionReciboCaja::contabilice_las_consignaciones(kv::UnidadTrabajo& u) {
  kv::Transaction& t = u.t();
  for (const auto& f : kv::filas(t,
                                 "SELECT COFA_TIPODES, COFA_IDDES, COFA_LISTA, COFA_UNIDAD FROM "
                                 "CONSOLIDADO_FALTANTES WHERE COFA_TIPOORI = 61 AND COFA_IDORI = ?",
                                 {id})) {
    const Deposito dep{f[0].toInt() == 71 ? 71 : 64, f[1].toInt(), kv::texto_valor(f[3])};
    const QString marca = numero_deposito_por_tomar(int(depositos.size()));
    depositos.push_back(dep);
    if (dep.tipo == 71) {
      const int id_interfaz = interfaz(t, 71, kv::texto_valor(f[2]).toInt(), dep.prefijo);
      if (id_interfaz != 0)
        contabilice_en(t, kv::Contable::consigna, dep.id, id_interfaz, fecha, "La consignación " + marca, posteo);
    } else {
      const int id_interfaz = interfaz(t, 64, -1, dep.prefijo);
      if (id_interfaz != 0)
        contabilice_en(t, kv::Contable::consignatj, dep.id, id_interfaz, fecha, "La consignación de tarjetas " + marca,
                       posteo);
    }
  }
  posteo.revisar = revisar_recibo;
}

// The receipt takes its number and hands it to what carries it, and the vouchers take theirs; a conflict on either
// counter undoes this statement only, so it is sent again in place. The number the receipt showed is kept only
// when its prefix has no counter.
void GrabacionReciboCaja::tome_numero(kv::UnidadTrabajo& u) {
  kv::Transaction& t = u.t();
  std::vector<QVariantList> numerado;
  u.en_su_turno("numero", [&] { numerado = kv::filas(t, "EXECUTE PROCEDURE NUMERE_RECIBO_CAJA(?, ?)", {id, numero}); });
  if (numerado.empty()) throw std::runtime_error("NUMERE_RECIBO_CAJA no devolvió el número del recibo");
  const QString tomado = kv::texto_valor(numerado[0][0]).trimmed();
  const QString provisional = kv::numero_visible(prefijo, kv::texto_valor(numerado[0][1]));
  r.set_valor_fila(fila_recibo, "RECA_NUMERO", tomado);
  r.set_valor_fila(fila_recibo, "NUMOK", numok);
  const QString visible = kv::numero_visible(prefijo, tomado);
  // The deposits' numbers, read only when a message names one: the mark, or the provisional number a posting
  // message of the deposit carries ('~' and its key in base 36).
  std::vector<std::pair<QString, QString>> numeros_depositos;
  if (!depositos.empty() && (!posteo.mensajes.isEmpty() || !posteo.diferidas.empty()))
    for (const Deposito& dep : depositos) {
      const auto n = kv::filas(t,
                               dep.tipo == 71 ? "SELECT NUMERO_PROVISIONAL(CONS_ID), CONS_NUMERO FROM CONSIGNA "
                                                "WHERE CONS_ID = ?"
                                              : "SELECT NUMERO_PROVISIONAL(COTA_ID), COTA_NUMERO FROM "
                                                "CONSIGNA_TARJETAS WHERE COTA_ID = ?",
                               {dep.id});
      if (n.empty())
        numeros_depositos.emplace_back();
      else
        numeros_depositos.emplace_back(kv::numero_visible(dep.prefijo, kv::texto_valor(n[0][0])),
                                       kv::numero_visible(dep.prefijo, kv::texto_valor(n[0][1])));
    }
  auto con_numero = [&](QString texto) {
    texto.replace(kNumeroPorTomar, visible);
    if (!provisional.isEmpty() && provisional != visible) texto.replace(provisional, visible);
    for (size_t k = 0; k < numeros_depositos.size(); ++k) {
      const auto& [provisional_dep, numero_dep] = numeros_depositos[k];
      texto.replace(numero_deposito_por_tomar(int(k)), numero_dep);
      if (!provisional_dep.isEmpty() && provisional_dep != numero_dep) texto.replace(provisional_dep, numero_dep);
    }
    return texto;
  };
  for (auto& texto : posteo.mensajes) texto = con_numero(texto);
  for (auto& dif : posteo.diferidas) dif.documento = con_numero(dif.documento);
}

void GrabacionReciboCaja::confirme(kv::UnidadTrabajo& u) { u.t().commit(); }

std::optional<QString> recibo_grabado(kv::Transaction& t, int id) {
  const auto f = kv::filas(t, "SELECT PREF_PRE, RECA_NUMERO FROM RECIBOS_CAJA WHERE RECA_ID = ?", {id});
  if (f.empty()) return std::nullopt;
  return "El recibo quedó grabado como " + kv::numero_visible(kv::texto_valor(f[0][0]), kv::texto_valor(f[0][1])) + ".";
}

// Stored: nothing here may fail the store, which the caller would then try again.
void GrabacionReciboCaja::revise_contabilizaciones(kv::UnidadTrabajo& u) {
  fdm->revisar_contabilizacion = posteo.revisar;
  try {
    if (!reducidas.isEmpty()) kv::mostrar(reducidas);
    for (const auto& texto : posteo.mensajes) kv::mostrar(texto);
    u.paso("revision");
    QStringList avisos;
    for (const auto& dif : posteo.diferidas) {
      fdm->tipo_doc_contab = dif.tipo;
      fdm->id_doc_contab = dif.id;
      if (QWidget* w = kv::crear_ventana("Tfcontabiliza")) kv::ejecutar_modal(w);
      termine_contabilizacion(dif.tipo, dif.id, dif.id_contabilizacion, dif.documento, m_.intentos_grabar, avisos);
    }
    for (const auto& texto : avisos) kv::mostrar(texto);
  } catch (const kv::Abortar&) {
  } catch (const kv::DbError& e) {
    // The receipt is stored: the cashier is told so first, never only that something failed.
    if (e.es_conexion_perdida())
      kv::mostrar("El recibo quedó grabado como " + kv::numero_visible(prefijo, r.texto("RECA_NUMERO")) + ".");
    fdm->ManejarError(nullptr, nullptr, e);
  } catch (const std::exception& e) {
    fdm->ManejarError(nullptr, nullptr, e);
  }
}

int GrabacionReciboCaja::grabe() {
  for (auto* ds : {&r, &p, &d, &c})
    if (ds->editando()) ds->grabar();
  // Nothing to store, or a receipt this flow already stored: never a second time.
  if (r.registros() == 0 || r.cambios_pendientes() == 0) throw kv::Abortar();
  r.primero();
  fila_recibo = r.fila_actual();
  revise_sin_base();

  // Interface and key: kept in the receipt for the next F2 when storing fails.
  prefijo = r.texto("PREF_PRE");
  id = r.valor("RECA_ID").toInt();
  r.set_valor_fila(fila_recibo, "RECA_MONTO", QVariant::fromValue(monto));
  numok = r.texto("NUMOK");
  numero = r.valor("RECA_NUMERO");
  numerar = r.insertada() && numok != "S";
  const auto restaurar = qScopeGuard([this] { restaure(); });

  // Conflicts are retried for a time rather than a number of attempts: eight desks on one prefix may each meet
  // several before their turn, and the cashier is only told when the wait has run out.
  const kv::PoliticaReintento politica{
      .plazo = m_.espera_otra_caja,
      .aviso =
          "No se pudo grabar el recibo porque otra caja estaba grabando al mismo tiempo. Presione F2 para "
          "intentarlo de nuevo."};
  kv::UnidadTrabajo unidad(fdm->Ketrova, politica, &pasos_flujo_recibo(), &m_.antes_de_paso);
  // The receipt by the key "clave" took: after a lost connection the store reads whether it was stored, and a
  // second F2 on a receipt stored meanwhile does not store it again.
  unidad.documento({.tipo = "RECIBOS_CAJA",
                    .clave = [this] { return id; },
                    .grabado = recibo_grabado,
                    .no_grabado = "El recibo no se grabó; presione F2 de nuevo.",
                    .olvidar_clave =
                        [this] {
                          id = 0;
                          r.set_valor_fila(fila_recibo, "RECA_ID", QVariant());
                        }});
  for (;;) {
    try {
      unidad.ejecutar([this](kv::UnidadTrabajo& u) {
        posteo = Posteo();
        reducidas.clear();
        depositos.clear();
        // While the flow applies the datasets, their own error reports stay quiet: a lock conflict is retried,
        // and anything else is reported once by the flow.
        SinAvisos quietos{&r, &p, &d, &c};
        for (const Paso& paso : kPasos) {
          if (paso.tras_confirmar) break;
          if (paso.con_factura && factura == 0) continue;
          if (!paso.se_nombra) u.paso(paso.nombre);
          (this->*paso.hacer)(u);
        }
      });
    } catch (const Rechazo& x) {
      mostrar_y_abortar(x.mensaje);
    } catch (const PreguntarInterfaz& q) {
      // The transaction is undone: now the cashier may be told or asked.
      const int id_interfaz = q.tipo == 71 ? fdmbnc->abre_interfaz(q.tipo, q.cuenta, q.prefijo, true)
                                           : m_.abre_interfaz(q.tipo, q.prefijo, true);
      // The receipt cannot be stored without its own; a deposit without one is stored unposted, as before.
      if (q.tipo == 61 && id_interfaz == 0) throw kv::Abortar();
      respondidas[{q.tipo, q.cuenta, q.prefijo}] = id_interfaz;
      continue;
    }
    break;
  }
  guardado = true;
  for (auto* ds : {&r, &p, &d, &c}) ds->confirmar_cambios();
  for (const Paso& paso : kPasos)
    if (paso.tras_confirmar) (this->*paso.hacer)(unidad);
  return id;
}

}  // namespace

int Tfdmcja::grabar_recibo_caja(DocumentoReciboCaja& doc) {
  try {
    if (!doc.recibo || !doc.pagos || !doc.detalle || !doc.cruces)
      throw std::invalid_argument("grabar_recibo_caja: faltan los datos del recibo");
    return GrabacionReciboCaja(*this, doc).grabe();
  } catch (const kv::Abortar&) {
    throw;
  } catch (const std::exception& e) {
    fdm->ManejarError(nullptr, nullptr, e);
    throw kv::Abortar();
  }
}

const QStringList& kv::pasos_recibo_caja() { return pasos_flujo_recibo().nombres(); }

QList<int> Tfdmcja::termine_recibos_pendientes(int caja) {
  // Two kinds, each found through an index rather than by reading every receipt of the register: an entry
  // prepared and never turned into its voucher, and a posting that failed (it left its errors and no entry).
  auto filas = kv::filas(fdm->Ketrova,
                         "SELECT R.RECA_ID, R.PREF_PRE, R.RECA_NUMERO, C.CNTB_ID FROM CONTABILIZACION C "
                         "JOIN RECIBOS_CAJA R ON R.RECA_ID = C.CNTB_IDREF "
                         "WHERE C.CNTB_PROCESADO = 'N' AND C.CNTB_TIPOREF = 61 AND R.CAJA_ID = ? "
                         "AND R.RECA_ANULADO = 'N' "
                         "UNION "
                         "SELECT R.RECA_ID, R.PREF_PRE, R.RECA_NUMERO, CAST(NULL AS INTEGER) FROM ERRORES E "
                         "JOIN RECIBOS_CAJA R ON R.RECA_ID = E.ERRO_IDDOC "
                         "WHERE E.ERRO_TIPODOC = 61 AND E.ERRO_TIPOORI = 61 AND R.CAJA_ID = ? "
                         "AND R.RECA_ANULADO = 'N' AND NOT EXISTS (SELECT 1 FROM CONTABILIZACION C "
                         "WHERE C.CNTB_TIPOREF = 61 AND C.CNTB_IDREF = R.RECA_ID) "
                         "ORDER BY 1",
                         {caja, caja});
  QList<int> quedan;
  QStringList numeros, avisos;
  for (const auto& f : filas) {
    const int id = f[0].toInt();
    const QString numero = kv::numero_visible(kv::texto_valor(f[1]), kv::texto_valor(f[2]));
    const int entrada = f[3].isNull() ? 0 : f[3].toInt();
    // A prepared entry was left waiting for its voucher (the program stopped after storing the receipt).
    if (entrada != 0) {
      fdm->tipo_doc_contab = 61;
      fdm->id_doc_contab = id;
      if (QWidget* w = kv::crear_ventana("Tfcontabiliza")) kv::ejecutar_modal(w);
      if (termine_contabilizacion(61, id, entrada, "El recibo " + numero, intentos_grabar, avisos)) continue;
    }
    quedan << id;
    numeros << numero;
  }
  if (!numeros.isEmpty())
    kv::mostrar("Hay recibos de caja sin contabilizar que deben revisarse: " + numeros.join(", ") + ".");
  return quedan;
}

namespace kv {

QString numero_visible(const QString& prefijo, const QString& numero) {
  const QString p = prefijo.trimmed();
  return (p == "0000" ? QString() : p) + numero.trimmed();
}

bool caja_de_la_sucursal(const QVariant& sucursal_caja, int sucursal) {
  const int s = sucursal_caja.isNull() ? 0 : sucursal_caja.toInt();
  return sucursal == 0 || s == 0 || s == sucursal;
}

}  // namespace kv
