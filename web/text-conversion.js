// The conversion offered for an uploaded text: UTF-8 to CP866 and LF line
// ends to CR LF, the same as prepare_text does for UTF-8. The programs read
// CP866 with CR LF only, so a text in another form is offered this
// conversion (never done unasked).
//
// CP866 is the browser's own: its decoder of "ibm866" gives every byte's
// character, and the encoder here is that, read backwards.
(function (root, makeConversion) {
  if (typeof module === "object" && module.exports) module.exports = makeConversion();
  else root.TextConversion = makeConversion();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  let cp866Codes = null;  // character -> byte
  function cp866Code(character) {
    if (cp866Codes === null) {
      cp866Codes = new Map();
      const all = new Uint8Array(256).map((_, i) => i);
      Array.from(new TextDecoder("ibm866").decode(all)).forEach((c, i) => cp866Codes.set(c, i));
    }
    const code = cp866Codes.get(character);
    return code === undefined ? 0x3f : code;  // "?" where CP866 has no such character
  }

  function isUtf8WithNonAscii(bytes) {
    if (!bytes.some((b) => b >= 0x80)) return false;
    try {
      new TextDecoder("utf-8", { fatal: true }).decode(bytes);
      return true;
    } catch (e) {
      return false;
    }
  }

  function hasBareLineFeed(bytes) {
    for (let i = 0; i < bytes.length; ++i) {
      if (bytes[i] === 0x0a && (i === 0 || bytes[i - 1] !== 0x0d)) return true;
    }
    return false;
  }

  // What the text needs, in words for the page; empty when it is already CP866 with CR LF.
  function neededConversion(bytes) {
    const reasons = [];
    if (isUtf8WithNonAscii(bytes)) reasons.push("текст в UTF-8");
    if (hasBareLineFeed(bytes)) reasons.push("строки кончаются LF без CR");
    return reasons;
  }

  // The text in CP866 with CR LF line ends. A text that is valid UTF-8 is
  // decoded as such; any other is taken as CP866 already and only its line
  // ends change. A byte-order mark is dropped.
  function toCp866CrLf(bytes) {
    let characters;
    if (isUtf8WithNonAscii(bytes) || !bytes.some((b) => b >= 0x80)) {
      characters = Array.from(new TextDecoder("utf-8").decode(bytes));  // drops a leading BOM
      const out = [];
      for (let i = 0; i < characters.length; ++i) {
        const c = characters[i];
        if (c === "\n" && (i === 0 || characters[i - 1] !== "\r")) out.push(0x0d);
        out.push(cp866Code(c));
      }
      return new Uint8Array(out);
    }
    const out = [];
    for (let i = 0; i < bytes.length; ++i) {
      if (bytes[i] === 0x0a && (i === 0 || bytes[i - 1] !== 0x0d)) out.push(0x0d);
      out.push(bytes[i]);
    }
    return new Uint8Array(out);
  }

  return { neededConversion, toCp866CrLf };
});
