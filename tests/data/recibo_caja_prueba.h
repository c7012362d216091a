// A counter receipt built the way the receipt window builds it, without the window: its four datasets over the
// window's own queries, a new receipt with the window's defaults, the invoice read through the receivables
// module, and the money handed over spread by the amounts rule into the receipt, its paid invoice and one cash
// line. Tests and benchmarks then call Tfdmcja::grabar_recibo_caja on it.
#pragma once

#include <QDate>
#include <QObject>
#include <optional>
#include <vector>

#include "data/dataset.h"
#include "data/dm.h"
#include "data/dmcar.h"
#include "data/dmcja.h"
#include "data/modulos.h"
#include "data/numeracion.h"
#include "data/reglas_recibo.h"

namespace kv::test {

struct LineaPago {
  int forma;
  Decimal monto;
  QString banco = {};
  QString cuenta = {};
  QString numero = {};
};

class ReciboCajaPrueba {
 public:
  explicit ReciboCajaPrueba(const QString& prefijo = "RC", int caja = 1) : prefijo_(prefijo), caja_(caja) {
    auto nuevo_ds = [this](const char* nombre, const QString& sql) {
      auto* ds = new ClientDataSet(nombre, &dueno_);
      ds->set_conexion(&fdm->Ketrova);
      ds->set_sql(sql);
      return ds;
    };
    recibo = nuevo_ds("CRecicaja", "SELECT * FROM RECIBOS_CAJA WHERE RECA_ID = :ID");
    recibo->set_tabla_actualizacion("RECIBOS_CAJA", {"RECA_ID"});
    recibo->set_origen("TRecicja");
    pagos = nuevo_ds("CRecipago", "SELECT * FROM RECIBOS_CAJA_PAGO WHERE RECA_ID = :RECA_ID ORDER BY RCPA_ITEM");
    pagos->set_tabla_actualizacion("RECIBOS_CAJA_PAGO", {"RECA_ID", "RCPA_ITEM"});
    pagos->set_origen("TRecipago");
    detalle =
        nuevo_ds("CRecidetalle", "SELECT * FROM RECIBOS_CAJA_DETALLE WHERE RECA_ID = :RECA_ID ORDER BY RCDE_ITEM");
    detalle->set_tabla_actualizacion("RECIBOS_CAJA_DETALLE", {"RECA_ID", "RCDE_ITEM"});
    detalle->set_origen("TRecidetalle");
    cruces = nuevo_ds("TRecicrucec", "SELECT * FROM RECIBOS_CAJA_CRUCEC WHERE RECA_ID = :RECA_ID");
    // The window reports apply errors through the central handler, as here.
    fdm->ConfigurarProviders(&dueno_);
    doc.recibo = recibo;
    doc.pagos = pagos;
    doc.detalle = detalle;
    doc.cruces = cruces;
    nuevo();
  }

  // A new receipt with the window's defaults.
  void nuevo() {
    recibo->set_parametro("ID", 0);
    recibo->abrir();
    for (auto* ds : {pagos, detalle, cruces}) {
      ds->set_parametro("RECA_ID", 0);
      ds->abrir();
    }
    auto& r = *recibo;
    r.agregar();
    r.set_valor("TIDO_COD", 61);
    r.set_valor("RECA_ID", 0);
    r.set_valor("CAJA_ID", caja_);
    r.set_valor("RECA_FECHA", fecha);
    r.set_valor("RECA_ANULADO", "N");
    r.set_valor("RECA_TRANSMIT", "N");
    for (const char* c : {"RECA_DTOF", "RECA_EXEDENTE", "RECA_RTFTEMONTO", "RECA_RTIVAMONTO", "RECA_RTICAMONTO",
                          "RECA_RTCREEM", "RECA_MONTO"})
      r.set_valor(c, QVariant::fromValue(Decimal()));
    r.set_valor("RECA_USUARIO", fdm->usuario);
    r.set_valor("PREF_PRE", prefijo_);
    r.set_valor("RECA_TRM", 1.0);
    r.set_valor(
        "RECA_NUMERO",
        texto_valor(valor_unico(fdm->Ketrova, "SELECT PREF_ACTUAL FROM PREFIJOS WHERE TIDO_COD = 61 AND PREF_PRE = ?",
                                {prefijo_})));
    r.set_valor("NUMOK", "N");
    r.grabar();
    doc.id_factura = 0;
    doc.recibido.reset();
    doc.id_interfaz = 0;
    doc.deducciones_leidas.reset();
    neto = Decimal();
  }

  // The invoice entry of the window: customer, collector, the paid document with its balance and withholdings
  // from the receivables module, and the proposed amounts. False when the module refused the invoice.
  bool factura(const QString& prefijo, const QString& numero) {
    auto f = filas(fdm->Ketrova,
                   "SELECT FACT_ID, TERC_NIT, FACT_NOMCLIENTE FROM FACTURAS WHERE PREF_PRE = ? AND FACT_NUMERO = ?",
                   {prefijo, numero});
    if (f.empty()) return false;
    auto& r = *recibo;
    r.primero();
    r.editar();
    r.set_valor("TERC_NIT", f[0][1]);
    r.set_valor("COBR_COD", 1);
    r.set_valor("RECA_NOMTERC", f[0][2]);
    r.grabar();
    while (detalle->registros() > 0) {
      detalle->ultimo();
      detalle->borrar();
    }
    auto& d = *detalle;
    d.agregar();
    d.set_valor("RECA_ID", r.valor("RECA_ID"));
    d.set_valor("RCDE_ITEM", 1);
    for (const char* c :
         {"RCDE_ABONO", "RCDE_RTFTE", "RCDE_RTIVA", "RCDE_RTICA", "RCDE_RCREE", "RCDE_DTOF", "RCDE_DIFCAMBIO"})
      d.set_valor(c, QVariant::fromValue(Decimal()));
    d.set_valor("RCDE_ANULADO", "N");
    d.set_valor("RCDE_TRANSMIT", "N");
    d.set_valor("RCDE_COMIP", "Q");
    d.set_valor("RCDE_TIPODOC", 31);
    d.set_valor("RCDE_SUCURSAL", "01");
    Tfdmcar::CamposDocumento campos{"RCDE_IDDOC", "RCDE_RTFTE", "RCDE_RTIVA", "RCDE_RTICA",
                                    "RCDE_RCREE", "RCDE_DTOF",  "RCDE_ABONO", "RCDE_SUCURSAL"};
    if (!fdmcar->valide_doc_cartera(f[0][1].toString(), 31, prefijo, numero, fecha, d, campos)) {
      d.cancelar();
      return false;
    }
    d.set_valor("RCDE_PREFIJO", prefijo);
    d.set_valor("RCDE_NUMERO", numero);
    d.grabar();
    doc.id_factura = d.valor("RCDE_IDDOC").toInt();
    doc.deducciones_leidas = deducciones_de_linea(d, d.posicion());
    neto = d.decimal("RCDE_ABONO");
    r.editar();
    r.set_valor("RECA_RTFTEMONTO", d.valor("RCDE_RTFTE"));
    r.set_valor("RECA_RTIVAMONTO", d.valor("RCDE_RTIVA"));
    r.set_valor("RECA_RTICAMONTO", d.valor("RCDE_RTICA"));
    r.set_valor("RECA_RTCREEM", d.valor("RCDE_RCREE"));
    r.set_valor("RECA_DTOF", d.valor("RCDE_DTOF"));
    r.set_valor("RECA_EXEDENTE", QVariant::fromValue(exedente_propuesto(neto)));
    r.grabar();
    entregar(montos_propuestos(neto).monto);
    return true;
  }

  // The money handed over: the amounts rule, and one cash line for the receipt's amount.
  void entregar(Decimal recibido) {
    MontosRecibo m = montos_recibo(neto, exedente_propuesto(neto), recibido);
    detalle->primero();
    detalle->editar();
    detalle->set_valor("RCDE_ABONO", QVariant::fromValue(m.abono));
    detalle->grabar();
    auto& r = *recibo;
    r.editar();
    r.set_valor("RECA_EXEDENTE", QVariant::fromValue(m.exedente));
    r.set_valor("RECA_MONTO", QVariant::fromValue(m.monto));
    r.grabar();
    lineas({{1, m.monto}});
    doc.recibido = recibido;
  }

  void lineas(const std::vector<LineaPago>& lineas) {
    while (pagos->registros() > 0) {
      pagos->ultimo();
      pagos->borrar();
    }
    for (const auto& l : lineas) {
      auto& p = *pagos;
      p.agregar();
      p.set_valor("RECA_ID", recibo->valor("RECA_ID"));
      p.set_valor("RCPA_ITEM", ++item_pago_);  // the window's counter: never reuses a number
      p.set_valor("FOPA_ID", l.forma);
      p.set_valor("RCPA_FECHA", fecha);
      p.set_valor("RCPA_ANULADO", "N");
      p.set_valor("RCPA_TRANSMIT", "N");
      p.set_valor("RCPA_MONTO", QVariant::fromValue(l.monto));
      if (!l.banco.isEmpty()) p.set_valor("RCPA_BANCO", l.banco);
      if (!l.cuenta.isEmpty()) p.set_valor("RCPA_CUENTA", l.cuenta);
      if (!l.numero.isEmpty()) p.set_valor("RCPA_NUMERO", l.numero);
      p.grabar();
    }
  }

  int grabar() { return fdmcja->grabar_recibo_caja(doc); }

  QDate fecha = QDate::currentDate();
  Decimal neto;
  DocumentoReciboCaja doc;
  ClientDataSet* recibo;
  ClientDataSet* pagos;
  ClientDataSet* detalle;
  ClientDataSet* cruces;

 private:
  QObject dueno_;
  QString prefijo_;
  int caja_;
  int item_pago_ = 0;
};

}  // namespace kv::test
