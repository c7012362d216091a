/*
 * Loads the lookup lists an article form picks from and hands them to its combo boxes; free
 * functions add fixed code lists, row hiding and default field values. enlazar binds the combos
 * with empty lists and remembers them, then abrir reads the queries and fills every list except
 * the subgroups. Those depend on the group, so mostrar_subgrupos filters them from the rows abrir
 * already loaded, without another query.
 */
#include "articles/listas_articulo.h"

#include <QComboBox>
#include <QFormLayout>

#include "data/dataset.h"
#include "data/dm.h"
#include "ui/enlace.h"

namespace {

// Only prepares the query; no rows exist until abrir opens the dataset.
kv::ClientDataSet* lista_listas_articulo(QObject* padre, const char* nombre, const char* sql) {
  auto* ds = new kv::ClientDataSet(nombre, padre);
  ds->set_conexion(&fdm->Ketrova);
  ds->set_sql(sql);
  return ds;
}

// Trimming lets codes padded with blanks match in subgrupos and keeps gaps out of the joined
// texts.
QString t(const kv::ClientDataSet& ds, int fila, const char* campo) {
  return ds.valor(fila, campo).toString().trimmed();
}

// The rows of a list, an empty choice first when the column may stay empty.
ValoresLista valores(const kv::ClientDataSet& ds, const char* clave, bool vacio,
                     const std::function<QString(int fila)>& texto) {
  // The stored value is the field as read, untrimmed; only the text goes through t. A closed
  // dataset gives just the empty choice, or nothing when vacio is false.
  ValoresLista r;
  if (vacio) r.append({QVariant(), QString()});
  if (!ds.activo()) return r;
  for (int f = 0; f < ds.registros(); ++f) r.append({ds.valor(f, clave), texto(f)});
  return r;
}

}  // namespace

ListasArticulo::ListasArticulo(QObject* padre) : QObject(padre) {
  TGrupos = lista_listas_articulo(this, "TGrupos", "SELECT GRUP_COD, GRUP_NOM FROM GRUPO ORDER BY GRUP_COD");
  TSubgrupos = lista_listas_articulo(this, "TSubgrupos",
                                     "SELECT GRUP_COD, SUBG_COD, SUBG_NOM FROM SUBGRUPO ORDER BY GRUP_COD, SUBG_COD");
  TMarcas = lista_listas_articulo(this, "TMarcas", "SELECT MARC_COD, MARC_NOM FROM MARCAS ORDER BY MARC_NOM");
  TFabricantes =
      lista_listas_articulo(this, "TFabricantes", "SELECT FABR_COD, FABR_NOM FROM FABRICANTES ORDER BY FABR_NOM");
  // Rates not marked 'S' never reach the combo, even if an article still holds one.
  TTarifas = lista_listas_articulo(
      this, "TTarifas",
      "SELECT TAIV_COD, TAIV_PORC, TAIV_NOMBRE FROM TARIFA_IVA WHERE TAIV_ACTIVA = 'S' ORDER BY TAIV_COD");
}

void ListasArticulo::enlazar(kv::Enlaces* e, QComboBox* grupo, QComboBox* subgrupo, QComboBox* marca,
                             QComboBox* fabricante, QComboBox* iva, bool por_nombre) {
  // abrir and mostrar_subgrupos use these pointers later, so the combos and the links must still
  // exist then.
  enlaces_ = e;
  grupo_ = grupo;
  subgrupo_ = subgrupo;
  marca_ = marca;
  fabricante_ = fabricante;
  iva_ = iva;
  por_nombre_ = por_nombre;
  e->lista(grupo, "GRUP_COD", {});
  e->lista(subgrupo, "SUBG_COD", {});
  e->lista(marca, "MARC_COD", {});
  e->lista(fabricante, "FABR_COD", {});
  e->lista(iva, "TAIV_COD", {});
}

void ListasArticulo::abrir() {
  // Closing first makes a repeated call read the tables again.
  for (kv::ClientDataSet* ds : {TGrupos, TSubgrupos, TMarcas, TFabricantes, TTarifas}) {
    ds->cerrar();
    ds->abrir();
  }
  // The sort must come before the lists are built, because valores follows the row order.
  if (por_nombre_) TGrupos->set_orden({"GRUP_NOM"});
  if (!enlaces_) return;
  const auto& g = *TGrupos;
  const auto& m = *TMarcas;
  // Group 05 named Bebidas shows as "Bebidas (05)" by name and as "05 Bebidas" otherwise.
  enlaces_->cambiar_valores(grupo_, valores(g, "GRUP_COD", false, [&](int f) {
                              return por_nombre_ ? t(g, f, "GRUP_NOM") + " (" + t(g, f, "GRUP_COD") + ")"
                                                 : t(g, f, "GRUP_COD") + " " + t(g, f, "GRUP_NOM");
                            }));
  enlaces_->cambiar_valores(marca_, valores(m, "MARC_COD", true, [&](int f) {
                              return por_nombre_ ? t(m, f, "MARC_NOM")
                                                 : t(m, f, "MARC_COD") + " " + t(m, f, "MARC_NOM");
                            }));
  enlaces_->cambiar_valores(
      fabricante_, valores(*TFabricantes, "FABR_COD", true, [&](int f) { return t(*TFabricantes, f, "FABR_NOM"); }));
  enlaces_->cambiar_valores(iva_, valores(*TTarifas, "TAIV_COD", false, [&](int f) {
                              return t(*TTarifas, f, "TAIV_COD") + " - " +
                                     kv::texto_valor(TTarifas->valor(f, "TAIV_PORC"), 2) + "% " +
                                     t(*TTarifas, f, "TAIV_NOMBRE");
                            }));
}

ValoresLista ListasArticulo::subgrupos(const QString& grupo) const {
  // A group with no match, or a dataset not yet open, leaves only the empty choice.
  ValoresLista r;
  // An empty subgroup is a choice too: an article need not have one.
  r.append({QVariant(), QString()});
  if (!TSubgrupos->activo()) return r;
  for (int f = 0; f < TSubgrupos->registros(); ++f)
    if (t(*TSubgrupos, f, "GRUP_COD") == grupo.trimmed())
      r.append({t(*TSubgrupos, f, "SUBG_COD"), t(*TSubgrupos, f, "SUBG_COD") + " " + t(*TSubgrupos, f, "SUBG_NOM")});
  return r;
}

void ListasArticulo::mostrar_subgrupos(const QString& grupo) {
  if (enlaces_) enlaces_->cambiar_valores(subgrupo_, subgrupos(grupo));
}

ValoresLista estados_articulo(bool todos) {
  ValoresLista r{{"A", "Activo"}, {"N", "No Vender"}, {"I", "Inactivo"}};
  if (todos) r.append({{"K", "No Comprar"}, {"B", "Backorder"}});
  return r;
}

ValoresLista controles_existencia() {
  return {{"N", "Ninguno"}, {"B", "Bodega"}, {"L", "Lotes"}, {"S", "Seriales"}, {"T", "Tercero"}};
}

ValoresLista niveles_inspeccion() {
  ValoresLista r{{QVariant(), QString()}};
  // One entry per letter, 18 from A to R, with the letter as both value and text.
  for (char c = 'A'; c <= 'R'; ++c) r.append({QString(QChar(c)), QString(QChar(c))});
  return r;
}

ValoresLista niveles_riesgo() {
  return {{QVariant(), QString()}, {1, "I Bajo riesgo"},       {2, "IIA Riesgo moderado"},
          {3, "IIB Alto riesgo"},  {4, "III Muy alto riesgo"}, {5, "No Aplica"}};
}

void fila_visible(QWidget* campo, bool visible) {
  // Climbs from the parent upwards and searches the form layouts below each ancestor, since the
  // layout holding the field may be nested. Hiding the whole row takes its label along; the first
  // layout that holds the field ends the search.
  for (QWidget* w = campo->parentWidget(); w; w = w->parentWidget()) {
    for (QFormLayout* f : w->findChildren<QFormLayout*>()) {
      if (f->indexOf(campo) >= 0) {
        f->setRowVisible(campo, visible);
        return;
      }
    }
  }
  // Outside any form layout there is no row, so only the field itself changes.
  campo->setVisible(visible);
}

// Overwrites these fields whatever they hold, so on a filled row the earlier values are lost.
void defectos_tabla_articulo(kv::ClientDataSet& ds) {
  for (const char* c :
       {"ARTI_RESUNI", "ARTI_DEC2799", "ARTI_CAMBPRECIVA", "ARTI_PESOAUTO", "ARTI_MEDCONTR", "ARTI_MEDREGUL",
        "ARTI_ENSAMBLE", "ARTI_PRODCANT", "ARTI_GENORD", "ARTI_GENORDPED", "ARTI_REUSOB", "ARTI_SOBTOT"})
    ds.set_valor(c, "N");
  // The one flag here that starts as "S".
  ds.set_valor("ARTI_DECIMALES", "S");
  for (const char* c : {"ARTI_PRMAX", "ARTI_IMPUP", "ARTI_IMPBA"}) ds.set_valor(c, 0);
}
