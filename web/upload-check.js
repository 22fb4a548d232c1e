// Whether an uploaded text needs converting before the programs can read it:
// they read CP866 with CR LF line ends only. A text that is valid UTF-8 with
// characters beyond ASCII, or that has a line feed without its carriage
// return, is offered prepare_text's conversion; the page never converts
// unasked.
(function (root, makeCheck) {
  if (typeof module === "object" && module.exports) module.exports = makeCheck();
  else root.UploadCheck = makeCheck();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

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

  // What the text needs, in words for the page; empty when nothing.
  function neededConversion(bytes) {
    const reasons = [];
    if (isUtf8WithNonAscii(bytes)) reasons.push("текст в UTF-8");
    if (hasBareLineFeed(bytes)) reasons.push("строки кончаются LF без CR");
    return reasons;
  }

  return { neededConversion };
});
