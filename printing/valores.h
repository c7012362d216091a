// What a layout item prints, as a print window answers it for an item name: a text, a number (exact until
// it is drawn), a percentage, a picture, a memo block, or nothing for a name the window does not know.
// Example: the receipt answers "TOTAL RECIBIDO" with numero(55000, moneda) and "NOMBRE COPIA" with a text.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/decimal.h"

namespace kv {
class ClientDataSet;
}

namespace kv::impresion {

// The box a picture is stretched over, from the item's position.
struct CajaImagen {
  enum class Forma {
    Cuadrada,       // DAFO_LONG by DAFO_LONG layout units
    LargoPorLetra,  // DAFO_LONG by DAFO_FSIZE layout units (pictures of a detail line)
    Pulgadas,       // `pulgadas`, whatever the item's measures
  };
  Forma forma = Forma::Cuadrada;
  QSizeF pulgadas;
  bool centrada = false;  // centred on the item's x instead of starting there
};

// How a text block of a detail line knows how far it may run before "PASAN" and a new page.
enum class ReglaBloque {
  LineasLibres,   // the lines of its font that fit down to the foot of the page
  LineasFormato,  // the detail lines the layout has left on the page
};

class ValorItem {
 public:
  enum class Clase { Nada, Texto, Numero, Porcentaje, Imagen, Memo };

  static ValorItem nada() { return ValorItem(); }
  static ValorItem texto(const QString& t);
  // The text, or nothing when it is empty (a text of blanks still prints).
  static ValorItem texto_o_nada(const QString& t);
  // The text, or nothing when it is empty or only blanks.
  static ValorItem texto_no_blanco(const QString& t);
  // nullopt: an empty value (what happens then depends on the window's number form).
  static ValorItem numero(std::optional<Decimal> v, bool moneda = false);
  // A number given as text with '.' as the decimal point; "" is empty, anything else that is not a
  // number makes the item impossible (skipped and reported).
  static ValorItem numero_texto(const QString& t, bool moneda = false);
  static ValorItem porcentaje(std::optional<Decimal> v);
  static ValorItem imagen(const QImage& img, CajaImagen caja = {});
  // A text laid out with word wrap in a block DAFO_LONG x 10 units wide, running over pages when long.
  static ValorItem memo(const QString& t);
  // A memo block that prints only the lines that fit on the page, without "PASAN" or a new page (a fixed
  // text such as a payment address).
  static ValorItem memo_recortado(const QString& t);
  // A word-wrapped text block of a detail line that continues on the next pages ("PASAN" at the
  // "TOTAL FACTURA" item); the next detail line starts below it.
  static ValorItem bloque(const QString& t, ReglaBloque regla);

  // The same value printed `unidades` layout units lower than its item says (a window whose item moves with
  // more than the engine knows, e.g. a total that follows the detail lines twice).
  ValorItem bajado(int unidades) const {
    ValorItem v = *this;
    v.bajada_ = unidades;
    return v;
  }

  // The same value followed by more values of the same item, each one layout line (FORM_ENTRELINEA) below the
  // one before (a list such as the instalments of a credit).
  ValorItem con_siguientes(std::vector<ValorItem> siguientes) const {
    ValorItem v = *this;
    v.siguientes_ = std::make_shared<std::vector<ValorItem>>(std::move(siguientes));
    return v;
  }
  const std::vector<ValorItem>* siguientes() const { return siguientes_.get(); }

  // The same value in italics (a highlighted customer's name); the next item is upright again.
  ValorItem en_cursiva() const {
    ValorItem v = *this;
    v.cursiva_ = true;
    return v;
  }
  bool cursiva() const { return cursiva_; }
  // The same value in bold, or underlined (a plan's titles and base products); the next item is plain again.
  ValorItem en_negrita(bool si = true) const {
    ValorItem v = *this;
    v.negrita_ = si;
    return v;
  }
  ValorItem subrayado(bool si = true) const {
    ValorItem v = *this;
    v.subrayado_ = si;
    return v;
  }
  bool negrita() const { return negrita_; }
  bool es_subrayado() const { return subrayado_; }

  Clase clase() const { return clase_; }
  int bajada() const { return bajada_; }
  const QString& cadena() const { return texto_; }
  const std::optional<Decimal>& valor() const { return numero_; }
  bool moneda() const { return moneda_; }
  bool no_numerico() const { return no_numerico_; }
  const QImage& figura() const { return imagen_; }
  const CajaImagen& caja() const { return caja_; }
  bool es_bloque() const { return bloque_.has_value(); }
  bool continua() const { return continua_; }
  ReglaBloque regla_bloque() const { return bloque_.value_or(ReglaBloque::LineasLibres); }

 private:
  Clase clase_ = Clase::Nada;
  QString texto_;
  std::optional<Decimal> numero_;
  bool moneda_ = false;
  bool no_numerico_ = false;
  QImage imagen_;
  CajaImagen caja_;
  std::optional<ReglaBloque> bloque_;
  bool continua_ = true;
  int bajada_ = 0;
  bool cursiva_ = false;
  bool negrita_ = false;
  bool subrayado_ = false;
  std::shared_ptr<const std::vector<ValorItem>> siguientes_;
};

// Header items: the value an item name selects (Nada for names the window does not know).
using ValoresEncabezado = std::function<ValorItem(const QString& dato)>;

// One set of print rows walked by the detail pass. Several sets are walked side by side: detail line k of
// a page shows the next row of every set that still has one, each at its own items' positions.
struct GrupoDetalle {
  int filas = 0;
  std::function<ValorItem(const QString& dato, int fila)> valor;
};

// How an item of a dataset-backed vocabulary reads its row.
enum class TipoColumna { Texto, Numero, Moneda, Porcentaje, Fecha };

// An item name and the column it prints: the vocabulary of a print window, as a table.
struct ItemColumna {
  QString dato;
  QString columna;
  TipoColumna tipo = TipoColumna::Texto;
};

// The value of an item from a row of a client dataset (visible row index); Nada when the table does not
// name the item. Dates print as "yyyy/MM/dd".
ValorItem valor_columna(const ClientDataSet& ds, int fila, const std::vector<ItemColumna>& items, const QString& dato);
// A detail set over every visible row of a client dataset.
GrupoDetalle grupo_dataset(const ClientDataSet& ds, std::vector<ItemColumna> items);

}  // namespace kv::impresion
