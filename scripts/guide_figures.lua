-- Pandoc filter for the guide's web page: a picture alone in its paragraph
-- becomes a figure whose caption is the picture's text, as the Markdown
-- reader of the guide (GitHub's) does not do by itself. Pandoc 2 makes a
-- figure of an image whose title starts with "fig:".
function Para(para)
  if #para.content == 1 and para.content[1].t == "Image" then
    local image = para.content[1]
    image.title = "fig:" .. image.title
    return pandoc.Para({image})
  end
end
