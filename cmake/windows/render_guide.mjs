// Renders the Russian guide, docs/guide.ru.md, into one HTML file that any
// browser opens from the disk: the text through marked (the same that the
// page's guide uses, from web/node_modules), the pictures put inline as data:
// URIs, the headings given the ids the guide's own links expect (GitHub's
// form, as on the page). Nothing in it depends on the moment of the build.
//   node render_guide.mjs MARKED_ESM_JS GUIDE.md OUTPUT.html
import { readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const [markedPath, guidePath, outputPath] = process.argv.slice(2);
const { marked } = await import(pathToFileURL(markedPath).href);
const folder = dirname(guidePath);

// The page's own heading ids and the guide's look, from web/src.
const web = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "web", "src");
const { headingId } = await import(pathToFileURL(join(web, "heading_id.js")).href);
const guideStyle = readFileSync(join(web, "guide.css"), "utf8");

marked.use({
  renderer: {
    heading({ tokens, depth }) {
      const text = this.parser.parseInline(tokens);
      return `<h${depth} id="${headingId(text.replace(/<[^>]*>/g, ""))}">${text}</h${depth}>\n`;
    },
    image({ href, title, text }) {
      const inline = /^[a-z]+:/i.test(href)
        ? href
        : `data:image/png;base64,${readFileSync(join(folder, href)).toString("base64")}`;
      const titled = title ? ` title="${title}"` : "";
      return `<img src="${inline}" alt="${text}"${titled}>`;
    },
  },
});

const body = marked.parse(readFileSync(guidePath, "utf8"));
const page = `<!DOCTYPE html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Кодирование источника: руководство пользователя</title>
<style>
  body { font-family: sans-serif; line-height: 1.45; max-width: 60rem; margin: 1rem auto; padding: 0 1rem; }
  code, pre { font-family: Consolas, "Courier New", monospace; }
${guideStyle}</style>
</head>
<body>
<main>
${body}</main>
</body>
</html>
`;
writeFileSync(outputPath, page);
