// The id of a heading of the guide, as the guide's own links expect it
// (GitHub's form: lower case, punctuation dropped, blanks to "-"), from the
// heading's plain text. The page's guide and the Windows zip's guide.html
// both name their headings by it.
export function headingId(text) {
  return text.trim().toLowerCase().replace(/[^\p{L}\p{N}\s_-]/gu, "").replace(/\s/g, "-");
}
